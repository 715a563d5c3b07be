/*
 * Construction swaps this object in as the modal service's answerer and keeps the one it
 * displaced; destruction puts that one back, so nested instances must go in the reverse order of
 * their creation.
 */
#include "platform/ui/CScriptedAnswerer.h"

#include "platform/ui/Messages.h"

CScriptedAnswerer::CScriptedAnswerer() : m_previous(CModalService::SetAnswerer(this)) {}

CScriptedAnswerer::~CScriptedAnswerer() { CModalService::SetAnswerer(m_previous); }

void CScriptedAnswerer::Push(ModalAnswer answer)
{
    std::lock_guard lock(m_lock);
    m_script.push_back(std::move(answer));
}

void CScriptedAnswerer::PushResult(int result)
{
    ModalAnswer a;
    a.result = result;
    Push(a);
}

std::vector<ModalQuestion> CScriptedAnswerer::Asked() const
{
    // Returns a copy made under the lock, so a test can inspect it while other threads go on
    // asking.
    std::lock_guard lock(m_lock);
    return m_asked;
}

ModalAnswer CScriptedAnswerer::Answer(const ModalQuestion& question)
{
    std::lock_guard lock(m_lock);
    m_asked.push_back(question);
    if (!m_script.empty()) {
        ModalAnswer a = std::move(m_script.front());
        m_script.pop_front();
        return a;
    }
    ModalAnswer a;
    if (question.kind == ModalKind::MessageBox) {
        // The mask leaves only the button set, so icon and default-button bits in the style don't
        // affect the reply.
        switch (question.style & MB_TYPEMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL: a.result = IDYES; break;
        case MB_ABORTRETRYIGNORE: a.result = IDABORT; break;
        case MB_RETRYCANCEL: a.result = IDRETRY; break;
        default: a.result = IDOK; break;
        }
    } else if (question.kind == ModalKind::PopupMenu) {
        a.result = 0;
    } else {
        a.result = IDCANCEL;
    }
    return a;
}
