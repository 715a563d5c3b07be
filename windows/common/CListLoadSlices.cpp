#include "windows/common/CListLoadSlices.h"

#include <filesystem>

#include "platform/ui/CWnd.h"

namespace {

// While a file is read aside the timer only looks whether the read is done.
constexpr UINT kReadingPollMs = 10;
constexpr UINT kAddingMs = 1;

bool Ready(const std::future<void>& read)
{
    return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

CListLoadSlices::CListLoadSlices(CWnd& window, UINT_PTR timerId) : m_window(window), m_timerId(timerId) {}

CListLoadSlices::~CListLoadSlices()
{
    // The futures wait for their reads as they go.
    m_reading.clear();
    m_dropped.clear();
}

void CListLoadSlices::Start(const std::string& path, LIST_LOAD_STEPS steps)
{
    auto load = std::make_unique<LOAD>();
    load->steps = std::move(steps);
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if ((error || bytes <= kAtOnceBytes) && m_reading.empty()) {
        // A file that cannot be sized is read here as well: the read says why it does not open.
        load->steps.read();
        Begin(std::move(load));
        return;
    }
    // Behind a file still being read, even a short one waits its turn.
    load->read = std::async(std::launch::async, load->steps.read);
    m_reading.push_back(std::move(load));
    if (!m_adding)
        ShowProgress("Reading the list...");
    Schedule();
}

void CListLoadSlices::Begin(std::unique_ptr<LOAD> load)
{
    if (!load->steps.check()) {
        // Refused: whatever went on before goes on.
        if (!Running())
            GiveCaptionBack();
        Schedule();
        return;
    }
    if (m_adding)
        FinishAdding(true);
    m_adding = std::move(load);
    m_adding->steps.begin();
    if (m_adding->steps.addRows(Clock::now() + kSliceTime))
        FinishAdding(false);
    else
        ShowProgress("Loading " + std::to_string(m_adding->steps.rowsIn()) + " of " +
                     std::to_string(m_adding->steps.rowCount()) + " " + m_adding->steps.entries + "...");
    Schedule();
}

void CListLoadSlices::FinishAdding(bool replaced)
{
    std::unique_ptr<LOAD> load = std::move(m_adding);
    if (!load)
        return;
    if (!Running())
        GiveCaptionBack();
    Schedule();
    load->steps.finish(replaced);
}

bool CListLoadSlices::OnTimer(UINT_PTR id)
{
    if (id != m_timerId)
        return false;
    // A message box of a step runs the event loop: the ticks inside it wait for the step.
    if (m_inStep)
        return true;
    m_inStep = true;
    Step();
    m_inStep = false;
    return true;
}

void CListLoadSlices::Step()
{
    for (size_t i = 0; i < m_dropped.size();)
        if (Ready(m_dropped[i]))
            m_dropped.erase(m_dropped.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    if (!m_reading.empty() && Ready(m_reading.front()->read)) {
        std::unique_ptr<LOAD> load = std::move(m_reading.front());
        m_reading.pop_front();
        load->read.get();
        Begin(std::move(load));
        return;
    }
    if (m_adding) {
        if (m_adding->steps.addRows(Clock::now() + kSliceTime)) {
            FinishAdding(false);
            return;
        }
        ShowProgress("Loading " + std::to_string(m_adding->steps.rowsIn()) + " of " +
                     std::to_string(m_adding->steps.rowCount()) + " " + m_adding->steps.entries + "...");
    }
    Schedule();
}

void CListLoadSlices::Stop()
{
    for (std::unique_ptr<LOAD>& load : m_reading)
        m_dropped.push_back(std::move(load->read));
    m_reading.clear();
    m_adding.reset();
    if (m_timer)
        m_window.KillTimer(m_timerId);
    m_timer = false;
}

void CListLoadSlices::ShowProgress(const std::string& text)
{
    // Taken again when something else set a caption meanwhile.
    const std::string shown = m_window.GetWindowText();
    if (m_progress.empty() || shown != m_progress)
        m_caption = shown;
    m_progress = m_caption + " - " + text;
    m_window.SetWindowText(m_progress);
}

void CListLoadSlices::GiveCaptionBack()
{
    // Unless something else set one meanwhile.
    if (!m_progress.empty() && m_window.GetWindowText() == m_progress)
        m_window.SetWindowText(m_caption);
    m_progress.clear();
}

void CListLoadSlices::Schedule()
{
    if (!Running() && m_dropped.empty()) {
        if (m_timer) {
            m_window.KillTimer(m_timerId);
            m_timer = false;
        }
        return;
    }
    const UINT pace = m_adding ? kAddingMs : kReadingPollMs;
    if (!m_timer || pace != m_pace) {
        m_window.SetTimer(m_timerId, pace);
        m_timer = true;
        m_pace = pace;
    }
}
