#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace desktop {

// Reads lines from a stream on a thread of its own, so a windowed run can keep drawing while it waits
// for the next command. The thread is left to end with the process when input never ends, so it may
// outlive this reader: the stream must live as long as the process (std::cin).
class LineReader {
public:
    explicit LineReader(std::istream& in);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line when one has arrived.
    std::optional<std::string> poll();
    // True once the input has ended and every line has been taken.
    bool atEnd();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace desktop
