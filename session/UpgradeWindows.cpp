/*
 * Shows the upgrade's errors and download progress on screen through the IUpgradeUi interface. At
 * most one progress window exists at a time: opening one closes the last, and progress calls
 * without a window do nothing visible. The step size is kept beside the window.
 */
#include "session/UpgradeWindows.h"

#include "foundation/CAutoUpgrade.h"
#include "platform/ui/CProgressWnd.h"
#include "platform/ui/ModalService.h"

namespace {

// Each download opens its own window; the window lives from OpenProgress to CloseProgress.
class UpgradeWindows : public IUpgradeUi {
public:
    ~UpgradeWindows() override { CloseProgress(); }

    void ShowError(const std::string& text) override
    {
        MessageBox(nullptr, text, CAutoUpgrade::kMessageCaption, MB_OK | MB_ICONERROR);
    }
    void OpenProgress(const std::string& title) override
    {
        CloseProgress();
        m_window = std::make_unique<CProgressWnd>(nullptr, title);
    }
    void SetProgressRange(int lower, int upper) override
    {
        if (m_window)
            m_window->SetRange(lower, upper, m_step);
    }
    void SetProgressStep(int step) override
    {
        // Kept so that a later SetRange passes the same step. Closing resets it to 1, and so does
        // opening, so a step set before OpenProgress is lost.
        m_step = step;
        if (m_window)
            m_window->SetStep(step);
    }
    void StepProgress() override
    {
        if (m_window)
            m_window->StepIt();
    }
    // True once PeekAndPump returns false; without a window it is false.
    bool PumpProgress() override { return m_window && !m_window->PeekAndPump(); }
    void CloseProgress() override
    {
        if (m_window) {
            m_window->DestroyWindow();
            m_window.reset();
        }
        m_step = 1;
    }

private:
    std::unique_ptr<CProgressWnd> m_window;
    int m_step = 1;
};

}  // namespace

std::unique_ptr<IUpgradeUi> CreateUpgradeUi()
{
    return std::make_unique<UpgradeWindows>();
}
