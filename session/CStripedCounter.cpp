#include "session/CStripedCounter.h"

#include <vector>

namespace {

// Slots in use, by any counter's threads; a thread takes the lowest free one on its first add. Never
// destroyed: a thread may end after the program's statics are gone.
struct Registry {
    std::mutex lock;
    std::vector<bool> taken = std::vector<bool>(CStripedCounter::kSlots, false);
};
Registry& Slots()
{
    static Registry* registry = new Registry;
    return *registry;
}

struct SlotOwner {
    std::size_t slot = CStripedCounter::kSlots;
    SlotOwner()
    {
        Registry& slots = Slots();
        std::lock_guard<std::mutex> guard(slots.lock);
        for (std::size_t i = 0; i < slots.taken.size(); ++i)
            if (!slots.taken[i]) {
                slots.taken[i] = true;
                slot = i;
                break;
            }
    }
    ~SlotOwner()
    {
        // The mutex orders this thread's last adds before the next owner's first.
        Registry& slots = Slots();
        std::lock_guard<std::mutex> guard(slots.lock);
        if (slot < slots.taken.size())
            slots.taken[slot] = false;
    }
};

}  // namespace

std::size_t CStripedCounter::ThreadSlot()
{
    thread_local const SlotOwner owner;
    return owner.slot;
}
