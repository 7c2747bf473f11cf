// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

// A list of pointers that keeps the order items were added in, with constant-time add, remove
// and membership test: each item stores its own slot (the int member Slot points to, of T or of
// a base of T; -1 while unlisted). A
// removed item leaves an empty slot; iteration skips those, and the list closes them up in one
// pass (Compact) before indexed access. So clearing a level of n entities costs n, not n * n.
template <typename T, auto Slot> class OrderedList {
public:
    OrderedList() = default;
    OrderedList(const OrderedList&) = delete;
    OrderedList& operator=(const OrderedList&) = delete;
    ~OrderedList() { clear(); }

    // Appends the item unless it is listed already; returns whether it was added.
    bool Add(T* item) {
        if (Contains(item)) {
            return false;
        }
        item->*Slot = static_cast<int>(slots.size());
        slots.push_back(item);
        return true;
    }
    // Takes the item out wherever it is; returns whether it was listed.
    bool Remove(T* item) {
        if (!Contains(item)) {
            return false;
        }
        slots[static_cast<size_t>(item->*Slot)] = nullptr;
        item->*Slot = -1;
        ++holes;
        return true;
    }
    bool Contains(const T* item) const {
        const int slot = item->*Slot;
        return slot >= 0 && static_cast<size_t>(slot) < slots.size() &&
               slots[static_cast<size_t>(slot)] == item;
    }
    // Closes the empty slots up, keeping the order.
    void Compact() const {
        if (holes == 0) {
            return;
        }
        size_t kept = 0;
        for (T* item : slots) {
            if (item) {
                item->*Slot = static_cast<int>(kept);
                slots[kept++] = item;
            }
        }
        slots.resize(kept);
        holes = 0;
    }
    // Forgets every item.
    void clear() {
        for (T* item : slots) {
            if (item) {
                item->*Slot = -1;
            }
        }
        slots.clear();
        holes = 0;
    }

    size_t size() const { return slots.size() - holes; }
    bool empty() const { return size() == 0; }
    // The listed items in order, without gaps.
    const std::vector<T*>& Items() const {
        Compact();
        return slots;
    }
    T* operator[](size_t index) const { return Items()[index]; }

    // Walks the listed items in order. Removing items meanwhile is safe (their slots are
    // skipped); adding may move the storage, as for a vector.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        Iterator(const std::vector<T*>* list, size_t at) : items(list), index(at) { Skip(); }
        T* operator*() const { return (*items)[index]; }
        Iterator& operator++() {
            ++index;
            Skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        // Every position at or past the end is the end, also after the list shrank.
        bool operator==(const Iterator& other) const { return Clamped() == other.Clamped(); }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        size_t Clamped() const { return index < items->size() ? index : items->size(); }
        void Skip() {
            while (index < items->size() && !(*items)[index]) {
                ++index;
            }
        }
        const std::vector<T*>* items;
        size_t index;
    };
    Iterator begin() const { return Iterator(&slots, 0); }
    Iterator end() const { return Iterator(&slots, slots.size()); }

    bool operator==(const std::vector<T*>& other) const { return Items() == other; }

private:
    mutable std::vector<T*> slots;
    mutable size_t holes = 0;
};
