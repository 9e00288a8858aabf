#include "Digest.h"

#include "LazyLibrary.h"

#include <openssl/evp.h>

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <random>

namespace {

// OpenSSL's libcrypto is loaded on the first digest rather than at start: a launch draws its first
// frame before it signs a request, and the library is large to relocate. The MD5 implementation is
// fetched once, not looked up by every digest.
struct CryptoCalls : LazyFunctions {
    decltype(&EVP_MD_fetch) fetch = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_DigestInit_ex2) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;
    EVP_MD* md5 = nullptr;
};

void bindCryptoCalls(CryptoCalls& table, LazyLibrary& library)
{
    library.bind(table.fetch, "EVP_MD_fetch");
    library.bind(table.newContext, "EVP_MD_CTX_new");
    library.bind(table.freeContext, "EVP_MD_CTX_free");
    library.bind(table.init, "EVP_DigestInit_ex2");
    library.bind(table.update, "EVP_DigestUpdate");
    library.bind(table.final, "EVP_DigestFinal_ex");
    if (table.fetch)
        table.md5 = table.fetch(nullptr, "MD5", nullptr);
}

const CryptoCalls& cryptoCalls()
{
    return lazyFunctions<CryptoCalls>(TRAVONIX_CRYPTO_SONAME, bindCryptoCalls);
}

// A digest context of this thread's own, made on its first digest and used again for the next.
class DigestContext {
public:
    explicit DigestContext(const CryptoCalls& crypto) : m_crypto(crypto), m_context(crypto.newContext()) {}
    ~DigestContext()
    {
        if (m_context)
            m_crypto.freeContext(m_context);
    }
    DigestContext(const DigestContext&) = delete;
    DigestContext& operator=(const DigestContext&) = delete;
    EVP_MD_CTX* get() const { return m_context; }

private:
    const CryptoCalls& m_crypto;
    EVP_MD_CTX* m_context;
};

const char kHexDigits[] = "0123456789abcdef";
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::string md5Hex(std::string_view bytes)
{
    const CryptoCalls& crypto = cryptoCalls();
    if (!crypto.complete || !crypto.md5)
        return {};
    thread_local const DigestContext context(crypto);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* c = context.get();
    if (!c || crypto.init(c, crypto.md5, nullptr) != 1 || crypto.update(c, bytes.data(), bytes.size()) != 1 ||
        crypto.final(c, digest, &length) != 1)
        return {};
    std::string hex(static_cast<size_t>(length) * 2, '0');
    for (unsigned int i = 0; i < length; ++i) {
        hex[2 * i] = kHexDigits[digest[i] >> 4];
        hex[2 * i + 1] = kHexDigits[digest[i] & 0xf];
    }
    return hex;
}

std::string randomUUIDString()
{
    // The kernel's random source: OpenSSL's generator costs its set-up (over a millisecond) on the
    // first request of a process, and a request's id needs no more than these sixteen bytes.
    std::array<unsigned char, 16> bytes{};
    ssize_t got = -1;
    do
        got = getrandom(bytes.data(), bytes.size(), 0);
    while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(bytes.size())) {
        std::random_device device;
        for (auto& byte : bytes)
            byte = static_cast<unsigned char>(device());
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0xf];
    }
    return text;
}

std::string base64Encode(const std::string& bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t chunk = static_cast<unsigned char>(bytes[i]) << 16 |
                               static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        text += kBase64Alphabet[(chunk >> 18) & 63];
        text += kBase64Alphabet[(chunk >> 12) & 63];
        text += kBase64Alphabet[(chunk >> 6) & 63];
        text += kBase64Alphabet[chunk & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t chunk = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2)
            chunk |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        text += kBase64Alphabet[(chunk >> 18) & 63];
        text += kBase64Alphabet[(chunk >> 12) & 63];
        text += rest == 2 ? kBase64Alphabet[(chunk >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

// White space is skipped and decoding stops at the padding; any other character outside the
// alphabet makes the whole text garbage (empty result). A dangling sixth-bit group is dropped.
std::string base64Decode(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=')
            break;
        const int value = base64Value(c);
        if (value < 0)
            return {};
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    return bytes;
}
