#pragma once

namespace vornella::board {

// The line settings a caller opens a port with. Parity code 0 is no parity, 1 odd, 2 even, 3 mark
// and 4 space; the input buffer sizes what the layer keeps of bytes a device sends back (boards
// never answer, so it only bounds the memory), the output size is the caller's hint for one frame.
struct PortSettings
{
    int baud = 9600;
    int dataBits = 8;
    int parityCode = 0;
    int stopBits = 1;
    int inputBufferSize = 1024;
    int outputBufferSize = 128;

    bool operator==(const PortSettings&) const = default;

    bool valid() const
    {
        return baud > 0 && dataBits >= 5 && dataBits <= 8 && parityCode >= 0 && parityCode <= 4 &&
               (stopBits == 1 || stopBits == 2) && inputBufferSize >= 0 && outputBufferSize >= 0;
    }

    // Milliseconds that this many bytes take on the wire: start bit, data bits, parity, stop bits.
    long long wireMilliseconds(long long bytes) const
    {
        const int bitsPerByte = 1 + dataBits + (parityCode != 0 ? 1 : 0) + stopBits;
        return baud > 0 ? bytes * bitsPerByte * 1000 / baud : 0;
    }
};

} // namespace vornella::board
