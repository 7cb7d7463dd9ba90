#pragma once
// Lists of text lines: TStrings is the line target that the network module writes;
// TStringList keeps the lines, for the memo, the list box and callers without a window.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TStrings {
public:
    virtual ~TStrings() = default;
    virtual void Clear() = 0;
    virtual void Add(const std::string& line) = 0;
};

// Lines kept in a vector: Count lines, Strings(index) for 0 <= index < Count
// (std::out_of_range otherwise), empty lines count like any other. OnChange, when set, is
// raised after every change.
class TStringList final : public TStrings {
public:
    void Clear() override
    {
        lines_.clear();
        Changed();
    }
    void Add(const std::string& line) override
    {
        lines_.push_back(line);
        Changed();
    }
    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& Strings(int index) const { return lines_.at(static_cast<size_t>(index)); }
    // Replaces every line at once.
    void Assign(std::vector<std::string> lines)
    {
        lines_ = std::move(lines);
        Changed();
    }

    std::function<void()> OnChange;

private:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }

    std::vector<std::string> lines_;
};
