#pragma once
// The price-edit texts a network thread wants shown (real-time prices, a pending inside price): only
// the latest pair counts, and one post to the interface thread carries whatever is latest when it
// runs. Any thread stores; the interface thread takes.

#include <mutex>
#include <string>

class CPendingPriceEdits {
public:
    // Stores the texts; true when the caller must post (no post is outstanding).
    bool Store(const std::string& limit, const std::string& stop);
    // The latest texts since the last take; false when none. The next Store asks for a post again.
    bool Take(std::string& limit, std::string& stop);

private:
    std::mutex m_lock;
    std::string m_limit, m_stop;
    bool m_full = false;
    bool m_posted = false;
};
