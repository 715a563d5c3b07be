/*
 * Keeps one list of the modal loops now running: a Scope adds its entry when built and takes it
 * out when destroyed. Count and EndAll read that list, passing over the loop of the dialog given
 * as the exception. The list has no lock, so both assert the interface thread.
 */
#include "platform/ui/CModalLoops.h"

#include <utility>
#include <vector>

#include "platform/ui/CModalKeyAhead.h"
#include "platform/ui/KeyTranslation.h"
#include "platform/ui/UiThread.h"

namespace {

struct OpenLoop {
    int id;
    const CWnd* dialog;
    std::function<void()> end;
};

// Interface thread only, like the loops themselves.
std::vector<OpenLoop>& OpenLoops()
{
    static std::vector<OpenLoop> loops;
    return loops;
}

}  // namespace

CModalLoops::Scope::Scope(std::function<void()> end, const CWnd* dialog, QWidget* window)
{
    static int next = 0;
    m_id = ++next;
    OpenLoops().push_back({m_id, dialog, std::move(end)});
    if (window)
        m_keyHold = HoldKeysFor(window);
    CModalKeyAhead::LoopStarted();
}

CModalLoops::Scope::~Scope()
{
    if (m_keyHold)
        EndKeyHold(m_keyHold);
    std::vector<OpenLoop>& loops = OpenLoops();
    for (auto it = loops.begin(); it != loops.end(); ++it) {
        // Found by id rather than by index, since an entry's place shifts when an earlier one is
        // erased.
        if (it->id == m_id) {
            loops.erase(it);
            break;
        }
    }
}

int CModalLoops::Count(const CWnd* except)
{
    CP_ASSERT_UI_THREAD();
    int n = 0;
    // A loop without a dialog is tested first, or a null `except` would match it and leave it out.
    for (const OpenLoop& loop : OpenLoops())
        n += loop.dialog == nullptr || loop.dialog != except ? 1 : 0;
    return n;
}

void CModalLoops::EndAll(const CWnd* except)
{
    CP_ASSERT_UI_THREAD();
    // A copy: ending a loop may register or finish others before this returns.
    const std::vector<OpenLoop> loops = OpenLoops();
    for (auto it = loops.rbegin(); it != loops.rend(); ++it)
        if (it->dialog == nullptr || it->dialog != except)
            it->end();
}
