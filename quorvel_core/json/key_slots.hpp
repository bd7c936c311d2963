#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace quorvel::json {

namespace detail {

// A cheap hash for a table of a few dozen short key names: the length and
// three of the bytes.
constexpr std::size_t keyNameHash(std::string_view key) {
    if (key.empty()) return 0;
    return key.size() * 131 + static_cast<unsigned char>(key.front()) * 31 +
           static_cast<unsigned char>(key[key.size() / 2]) * 7 + static_cast<unsigned char>(key.back());
}

// An open-addressing table of `names` (slot + 1 in each used cell, 0 in
// each free one), built at compile time; a repeated name does not compile.
template <std::size_t Size, std::size_t Count>
consteval std::array<std::uint8_t, Size> keyNameTable(const std::array<std::string_view, Count>& names) {
    static_assert(Count < 255 && Size >= 2 * Count && (Size & (Size - 1)) == 0);
    std::array<std::uint8_t, Size> table{};
    for (std::size_t slot = 0; slot < Count; ++slot) {
        std::size_t at = keyNameHash(names[slot]) & (Size - 1);
        for (; table[at] != 0; at = (at + 1) & (Size - 1)) {
            if (names[table[at] - 1] == names[slot]) throw std::logic_error("a key name is listed twice");
        }
        table[at] = static_cast<std::uint8_t>(slot + 1);
    }
    return table;
}

}  // namespace detail

// The values of one JSON object under a fixed list of key names, found in
// one walk over the object's entries. A reader that asks each of many small
// objects for some 25 keys then pays for one walk per object instead of 25
// searches (a search of a small Boost.JSON object compares the key with its
// entries one by one).
//
// An object never holds a key twice, so a slot holds exactly what a search
// for its name finds: the value, null included, or nullptr when the key is
// absent. Names are given as Key, which is checked and turned into its slot
// at compile time: a name missing from the list does not compile. Holds
// pointers into the object, which must outlive it and stay unchanged.
template <const auto& Names>
class KeySlots {
public:
    // One of the names, as its slot.
    class Key {
    public:
        // Implicit, so that a read names its key as a plain literal.
        consteval Key(const char* name) : slot_(slotNamed(name)) {}
        std::size_t slot() const { return slot_; }
        std::string_view name() const { return Names[slot_]; }

    private:
        std::size_t slot_;
    };

    explicit KeySlots(const boost::json::object& object) : object_(object) {
        for (const boost::json::key_value_pair& entry : object) {
            const std::size_t slot = slotOf(entry.key());
            if (slot != kNone) values_[slot] = &entry.value();
        }
    }

    const boost::json::object& object() const { return object_; }
    const boost::json::value* find(Key key) const { return values_[key.slot()]; }
    static std::string_view name(Key key) { return key.name(); }

private:
    static constexpr std::size_t kCount = Names.size();
    static constexpr std::size_t kNone = kCount;
    static constexpr std::size_t kTableSize = [] {
        std::size_t size = 8;
        while (size < 4 * kCount) size *= 2;
        return size;
    }();
    static constexpr std::array<std::uint8_t, kTableSize> kTable = detail::keyNameTable<kTableSize>(Names);

    static constexpr std::size_t slotOf(std::string_view key) {
        for (std::size_t at = detail::keyNameHash(key) & (kTableSize - 1);; at = (at + 1) & (kTableSize - 1)) {
            const std::uint8_t cell = kTable[at];
            if (cell == 0) return kNone;
            if (Names[cell - 1u] == key) return cell - 1u;
        }
    }

    static consteval std::size_t slotNamed(const char* name) {
        const std::size_t slot = slotOf(name);
        if (slot == kNone) throw std::logic_error("not one of the listed key names");
        return slot;
    }

    const boost::json::object& object_;
    std::array<const boost::json::value*, kCount> values_{};
};

}  // namespace quorvel::json
