#pragma once
// A modal answerer for tests: replies from a queue of scripted answers and records every question.
// Installs itself while it lives. With the queue empty a message box gets its first button
// (IDOK, IDYES, IDABORT, IDRETRY) and a chooser or menu is cancelled.

#include "platform/ui/ModalService.h"

#include <deque>
#include <mutex>

class CScriptedAnswerer : public IModalAnswerer {
public:
    CScriptedAnswerer();
    ~CScriptedAnswerer() override;
    CScriptedAnswerer(const CScriptedAnswerer&) = delete;
    CScriptedAnswerer& operator=(const CScriptedAnswerer&) = delete;

    void Push(ModalAnswer answer);
    void PushResult(int result);
    std::vector<ModalQuestion> Asked() const;
    ModalAnswer Answer(const ModalQuestion& question) override;

private:
    IModalAnswerer* m_previous;
    mutable std::mutex m_lock;
    std::deque<ModalAnswer> m_script;
    std::vector<ModalQuestion> m_asked;
};
