#pragma once
#include <array>
#include <cstdint>
#include <cstring>

namespace talv {

// A small emulated DOS memory, addressed by segment:offset. Only the first
// 64 KiB exist; that is room for the player's request area and anything the
// redirector needs.
class DosMemory {
public:
    static constexpr uint32_t SIZE = 0x10000;

    static constexpr uint32_t linear(uint16_t segment, uint16_t offset)
    {
        return (uint32_t(segment) * 16u + offset) % SIZE;
    }

    uint8_t read8(uint32_t address) const { return bytes_[address % SIZE]; }
    void write8(uint32_t address, uint8_t value) { bytes_[address % SIZE] = value; }
    uint16_t read16(uint32_t address) const
    {
        return uint16_t(read8(address) | (read8(address + 1) << 8));
    }
    void write16(uint32_t address, uint16_t value)
    {
        write8(address, uint8_t(value));
        write8(address + 1, uint8_t(value >> 8));
    }
    uint32_t read32(uint32_t address) const
    {
        return uint32_t(read16(address)) | (uint32_t(read16(address + 2)) << 16);
    }
    // Follows a far pointer stored as offset word then segment word.
    uint32_t readFarPointer(uint32_t address) const
    {
        return linear(read16(address + 2), read16(address));
    }
    void copyOut(uint32_t address, uint8_t* to, size_t count) const
    {
        for (size_t i = 0; i < count; ++i) to[i] = read8(address + uint32_t(i));
    }

private:
    std::array<uint8_t, SIZE> bytes_{};
};

// The CPU registers the redirector functions read and write.
struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t es = 0, ds = 0, si = 0, di = 0;
    bool carry = false;
};

} // namespace talv
