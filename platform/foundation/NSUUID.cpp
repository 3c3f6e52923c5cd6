/*
 * Makes a version 4 identifier from 16 random bytes and prints it as grouped hex.
 */
#include "platform/foundation/NSUUID.h"

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <sys/random.h>

namespace {

void fillRandom(std::uint8_t* bytes, std::size_t length) {
    std::size_t filled = 0;
    // getrandom may fill fewer bytes than asked or be cut short by a signal, so it runs again
    // until every byte is set.
    while (filled < length) {
        ssize_t count = ::getrandom(bytes + filled, length - filled, 0);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Without a random source no identifier can be trusted to be unique.
        if (count < 0) {
            std::abort();
        }
        filled += static_cast<std::size_t>(count);
    }
}

} // namespace

std::shared_ptr<NSUUID> NSUUID::UUID() {
    std::array<std::uint8_t, 16> bytes{};
    fillRandom(bytes.data(), bytes.size());
    // Only the top four bits of byte 6 and the top two of byte 8 are replaced, so 122 of the 128
    // bits stay random.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // variant 10: RFC 4122
    return construct<NSUUID>(bytes);
}

std::string NSUUID::UUIDString() const {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give 32 digits and 4 dashes.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += digits[bytes_[i] >> 4];
        text += digits[bytes_[i] & 0x0F];
    }
    assert(text.size() == 36);
    return text;
}
