// Reads arbitrary bytes as what an upgrade server sends and is configured with: an address, a
// response head, and a chunked body fed in reads of sizes taken from the input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/CChunkedDecoder.h"
#include "platform/core/CHttpClient.h"
#include "platform/core/HttpResponseHead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    const size_t chunk = 1 + data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    HttpUrl url;
    std::string error;
    ParseHttpUrl(text.substr(0, text.find('\n')), url, &error);

    HttpResponseHead head;
    const size_t headEnd = text.find("\r\n\r\n");
    ParseHttpResponseHead(std::string_view(text).substr(0, headEnd), head, error);

    CChunkedDecoder decoder(4096);
    uint64_t delivered = 0;
    auto deliver = [&](const char*, std::size_t n) {
        delivered += n;
        return true;
    };
    for (size_t at = 0; at < text.size(); at += chunk) {
        const size_t n = std::min(chunk, text.size() - at);
        if (decoder.Feed(text.data() + at, n, deliver, error) != CChunkedDecoder::Step::More)
            break;
    }
    if (delivered > text.size())
        abort();   // never more body than bytes received
    return 0;
}
