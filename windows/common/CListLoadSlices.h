#pragma once
// A trader's list file going into a window without holding the interface. A long file is read and
// checked aside, on a worker thread, while the window keeps answering; then its rows go in a slice at a
// time on one of the window's timers, the event loop taking the trader's input and painting between
// two slices. The caption shows how far the load got and is given back at the end. A short file (a
// list of a usual length) is read, checked and put in at once, as before, so its refusal or its rows
// are there when Load returns.
//
// The window supplies the steps (LIST_LOAD_STEPS); only `read` runs aside, and it touches nothing of the
// window but the state its steps share. A load started while another goes on: the earlier one goes on
// while the new file is read, and ends (as far as its rows got) only when the new file is taken; a new
// file that is refused leaves the earlier load running. Files are taken in the order they were chosen.
// Interface thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "platform/ui/Messages.h"

class CWnd;

struct LIST_LOAD_STEPS {
    using Clock = std::chrono::steady_clock;
    // Any thread: reads and checks the file aside into the steps' own state; no window, log or screen.
    std::function<void()> read;
    // Interface thread: tells what the read gave (refusal, damage); true when the file may replace the
    // list, false leaves the window as it was.
    std::function<bool()> check;
    // Interface thread, the file taken (and an earlier load finished): makes room for the new rows.
    std::function<void()> begin;
    // Interface thread: adds rows until `until`; true once the last row is in.
    std::function<bool(Clock::time_point until)> addRows;
    // Interface thread: rows in so far, and in all.
    std::function<size_t()> rowsIn;
    std::function<size_t()> rowCount;
    // Interface thread: the list in place, or, `replaced`, as far as it got when a newer list was taken
    // (its rows are about to go): the last touches and the report.
    std::function<void(bool replaced)> finish;
    // Names the rows in the caption's progress ("symbols").
    std::string entries;
};

class CListLoadSlices {
public:
    using Clock = LIST_LOAD_STEPS::Clock;
    // Each slice of rows keeps well inside what a trader notices as a pause.
    static constexpr std::chrono::milliseconds kSliceTime{10};
    // A file up to this size is read and put in at once (some thousands of lines).
    static constexpr std::uintmax_t kAtOnceBytes = 64 * 1024;

    CListLoadSlices(CWnd& window, UINT_PTR timerId);
    ~CListLoadSlices();  // waits for a read still going aside (bounded by the list files' size limit)
    CListLoadSlices(const CListLoadSlices&) = delete;
    CListLoadSlices& operator=(const CListLoadSlices&) = delete;

    void Start(const std::string& path, LIST_LOAD_STEPS steps);
    // Whether a file is being read aside or its rows are going in.
    bool Running() const { return !m_reading.empty() || m_adding; }
    // The window's timer: the next step of a load. True when `id` is the load's timer.
    bool OnTimer(UINT_PTR id);
    // Ends a load now, as far as its rows got (the window goes away): a read aside is dropped.
    void Stop();

private:
    struct LOAD {
        LIST_LOAD_STEPS steps;
        std::future<void> read;
    };
    void Begin(std::unique_ptr<LOAD> load);
    void FinishAdding(bool replaced);
    void Step();
    void ShowProgress(const std::string& text);
    void GiveCaptionBack();
    void Schedule();

    CWnd& m_window;
    const UINT_PTR m_timerId;
    std::deque<std::unique_ptr<LOAD>> m_reading;  // read aside, not yet taken, in the order chosen
    std::unique_ptr<LOAD> m_adding;              // taken: its rows going in
    std::vector<std::future<void>> m_dropped;    // reads of a window going away, waited for once done
    std::string m_caption;   // the caption before the load
    std::string m_progress;  // the caption last shown with the progress
    bool m_timer = false;    // the timer is set, at m_pace
    UINT m_pace = 0;
    bool m_inStep = false;
};
