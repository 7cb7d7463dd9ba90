#pragma once
// The line target that the network module writes and the memo implements.

#include <string>
#include <utility>
#include <vector>

class TStrings {
public:
    virtual ~TStrings() = default;
    virtual void Clear() = 0;
    virtual void Add(const std::string& line) = 0;
};

// Lines kept in a vector: for callers that want the lines without a window.
class TStringList final : public TStrings {
public:
    void Clear() override { lines_.clear(); }
    void Add(const std::string& line) override { lines_.push_back(line); }
    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& Strings(int index) const { return lines_.at(static_cast<size_t>(index)); }

private:
    std::vector<std::string> lines_;
};
