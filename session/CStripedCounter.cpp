#include "session/CStripedCounter.h"

#include <vector>

namespace {

// Slots in use, by any counter's threads; a thread takes the lowest free one on its first add. Never
// destroyed: a thread may end after the program's statics are gone.
struct SLOT_REGISTRY {
    std::mutex lock;
    std::vector<bool> taken = std::vector<bool>(CStripedCounter::kSlots, false);
};
SLOT_REGISTRY& SlotRegistry()
{
    static SLOT_REGISTRY* registry = new SLOT_REGISTRY;
    return *registry;
}

struct SlotOwner {
    std::size_t slot = CStripedCounter::kSlots;
    SlotOwner()
    {
        SLOT_REGISTRY& registry = SlotRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        for (std::size_t i = 0; i < registry.taken.size(); ++i)
            if (!registry.taken[i]) {
                registry.taken[i] = true;
                slot = i;
                break;
            }
    }
    ~SlotOwner()
    {
        // The mutex orders this thread's last adds before the next owner's first.
        SLOT_REGISTRY& registry = SlotRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        if (slot < registry.taken.size())
            registry.taken[slot] = false;
    }
};

}  // namespace

std::size_t CStripedCounter::ThreadSlot()
{
    thread_local const SlotOwner owner;
    return owner.slot;
}
