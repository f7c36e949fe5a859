#pragma once

namespace vornella::core {

// The source line of the caller, taken as a default argument: what std::source_location gives,
// for the compilers whose standard library lacks it (clang 14 with libstdc++ 12).
class SourceLine
{
public:
    static constexpr SourceLine current(int line = __builtin_LINE()) { return SourceLine(line); }
    constexpr int line() const { return m_line; }

private:
    constexpr explicit SourceLine(int line) : m_line(line) {}
    int m_line;
};

} // namespace vornella::core
