#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vandralis {

// Where the reader and the writer stand in a script. Sections only move forward.
enum class ScriptSection { Main, Char, Island, Done };

// Lines of text kept in one buffer, each a span of it: a script of 10,000 lines is two
// allocations, not ten thousand. A line replaced later is appended to the buffer; the old
// bytes stay unused until the store is filled anew.
class StoredLines {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const StoredLines* lines, std::size_t k) : lines_(lines), k_(k) {}
        std::string_view operator*() const { return (*lines_)[k_]; }
        const_iterator& operator++()
        {
            ++k_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++k_;
            return before;
        }
        difference_type operator-(const const_iterator& other) const
        {
            return static_cast<difference_type>(k_) - static_cast<difference_type>(other.k_);
        }
        bool operator==(const const_iterator& other) const { return k_ == other.k_; }

    private:
        const StoredLines* lines_ = nullptr;
        std::size_t k_ = 0;
    };

    StoredLines() = default;
    StoredLines(std::initializer_list<std::string_view> lines)
    {
        for (const std::string_view line : lines)
            push_back(line);
    }

    std::size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view operator[](std::size_t k) const
    {
        return std::string_view(bytes_).substr(spans_[k].at, spans_[k].size);
    }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Room for `lines` lines of `bytes` bytes in all, so that filling the store allocates once.
    void reserve(std::size_t lines, std::size_t bytes)
    {
        spans_.reserve(lines);
        bytes_.reserve(bytes);
    }
    void push_back(std::string_view line) { spans_.push_back(store(line)); }
    // Makes line k `line`.
    void assign(std::size_t k, std::string_view line) { spans_[k] = store(line); }

    bool operator==(const StoredLines& other) const
    {
        if (size() != other.size())
            return false;
        for (std::size_t k = 0; k < size(); ++k)
            if ((*this)[k] != other[k])
                return false;
        return true;
    }
    bool operator==(const std::vector<std::string>& other) const
    {
        if (size() != other.size())
            return false;
        for (std::size_t k = 0; k < size(); ++k)
            if ((*this)[k] != other[k])
                return false;
        return true;
    }
    // The lines as strings of their own.
    std::vector<std::string> copy() const { return {begin(), end()}; }

private:
    // A line's place in the buffer; a script is at most 256 MiB, so 32 bits hold it.
    struct Span {
        std::uint32_t at = 0;
        std::uint32_t size = 0;
    };
    Span store(std::string_view line)
    {
        const Span span{static_cast<std::uint32_t>(bytes_.size()),
                        static_cast<std::uint32_t>(line.size())};
        bytes_.append(line);
        return span;
    }

    std::string bytes_;
    std::vector<Span> spans_;
};

// The script's lines as last read: each without its line break and without its leading
// blanks (spaces and tabs). `count` is the number of lines read and may exceed kCapacity;
// only the first kCapacity lines are held, so such a script cannot be written back whole.
struct SaveLines {
    static constexpr std::size_t kCapacity = 10000;

    std::size_t count = 0;  // 0: never filled
    StoredLines lines;      // lines[k - 1] is line k; size() == min(count, kCapacity)

    bool operator==(const SaveLines&) const = default;
};

}  // namespace vandralis
