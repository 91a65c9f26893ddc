/*
 * Reads a run of rows from an array of row pointers, forwards or backwards, without copying. The
 * view stores two inclusive array bounds and a direction flag, and turns positions counted from 0
 * in view order into array indexes when a row is read. Iterators carry the raw array pointer, an
 * absolute index and a step of 1 or -1, so one set of operators serves both directions. The shared
 * owner travels with copies and with Reverse; iterators hold no share of it and must not outlive
 * the last owner.
 */
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace ostrel {

// A read-only window [first, last] on one of a table's ordered arrays, in either direction.
// It shares the table's arrays, so it stays valid for as long as it is held.
template <class Row> class RangeView {
public:
    // Walks the array itself, so it does not depend on the view object it came from.
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = const Row*;
        using reference = const Row&;

        Iterator() = default;
        Iterator(const Row* const* rows, std::ptrdiff_t index, std::ptrdiff_t step)
            : _rows(rows), _index(index), _step(step)
        {
        }

        const Row& operator*() const { return *_rows[_index]; }
        const Row* operator->() const { return _rows[_index]; }
        const Row& operator[](std::ptrdiff_t offset) const { return *_rows[_index + offset * _step]; }
        Iterator& operator++()
        {
            _index += _step;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            _index += _step;
            return old;
        }
        Iterator& operator--()
        {
            _index -= _step;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator old = *this;
            _index -= _step;
            return old;
        }
        Iterator& operator+=(std::ptrdiff_t offset)
        {
            _index += offset * _step;
            return *this;
        }
        Iterator& operator-=(std::ptrdiff_t offset)
        {
            _index -= offset * _step;
            return *this;
        }
        friend Iterator operator+(Iterator it, std::ptrdiff_t offset) { return it += offset; }
        friend Iterator operator+(std::ptrdiff_t offset, Iterator it) { return it += offset; }
        friend Iterator operator-(Iterator it, std::ptrdiff_t offset) { return it -= offset; }
        // Multiplying by the step counts in walking order: in a descending view of indexes 2 to 5,
        // begin sits at 5 and end at 1, so end - begin is (1 - 5) * -1 = 4.
        friend std::ptrdiff_t operator-(const Iterator& a, const Iterator& b)
        {
            return (a._index - b._index) * a._step;
        }
        // Only indexes are compared, so both iterators must come from the same array and run in
        // the same direction.
        friend bool operator==(const Iterator& a, const Iterator& b) { return a._index == b._index; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return (a._index - b._index) * a._step <=> 0; }

    private:
        const Row* const* _rows = nullptr;
        std::ptrdiff_t _index = 0;
        std::ptrdiff_t _step = 1;
    };

    RangeView() = default;
    RangeView(std::shared_ptr<const void> owner, const Row* const* rows, std::ptrdiff_t first, std::ptrdiff_t last,
        bool ascending)
        : _owner(std::move(owner)), _rows(rows), _first(first), _last(last), _ascending(ascending)
    {
    }

    size_t Count() const { return _first > _last ? 0 : static_cast<size_t>(_last - _first + 1); }
    bool Empty() const { return Count() == 0; }
    bool Ascending() const { return _ascending; }

    const Row& operator[](std::ptrdiff_t position) const
    {
        if (position < 0 || static_cast<size_t>(position) >= Count()) {
            throw std::out_of_range("RangeView position " + std::to_string(position) + " outside a view of "
                + std::to_string(Count()) + " rows");
        }
        return UncheckedAt(position);
    }
    const Row& First() const { return (*this)[0]; }
    // On an empty view the position becomes -1, which operator[] rejects by throwing; the cast to
    // a signed type comes first so that 0 - 1 does not wrap.
    const Row& Last() const { return (*this)[static_cast<std::ptrdiff_t>(Count()) - 1]; }

    RangeView Reverse() const { return RangeView(_owner, _rows, _first, _last, !_ascending); }

    Iterator begin() const
    {
        return Empty() ? Iterator() : Iterator(_rows, _ascending ? _first : _last, _ascending ? 1 : -1);
    }
    Iterator end() const
    {
        // Descending from array index 0 this end is -1, a value to compare with and not to read.
        // An empty view gives two default iterators, which are equal.
        return Empty() ? Iterator() : Iterator(_rows, _ascending ? _last + 1 : _first - 1, _ascending ? 1 : -1);
    }

    // Writes the rows in view order into destination from index on.
    void CopyTo(std::span<const Row*> destination, size_t index) const
    {
        // The index is tested first because the subtraction would wrap for an index beyond the
        // size. A call that throws has written nothing.
        if (index > destination.size() || destination.size() - index < Count()) {
            throw std::out_of_range("RangeView does not fit the destination");
        }
        for (size_t i = 0; i < Count(); ++i) {
            // Stores addresses, which keep no row alive: an owner must be held while they are
            // used.
            destination[index + i] = &UncheckedAt(static_cast<std::ptrdiff_t>(i));
        }
    }

private:
    const Row& UncheckedAt(std::ptrdiff_t position) const
    {
        return *_rows[_ascending ? _first + position : _last - position];
    }

    std::shared_ptr<const void> _owner;
    const Row* const* _rows = nullptr;
    std::ptrdiff_t _first = 0;
    // Inclusive, so the default bounds 0 and -1 make an empty view.
    std::ptrdiff_t _last = -1;
    bool _ascending = true;
};

} // namespace ostrel
