/*
 * Reads MessagePack arrays of maps into vectors of plain records and writes such vectors back,
 * steered by the compile-time field tuple a record type returns from SerialFields(). Both readers
 * turn a key into a tuple index, reach the member through that index and pass the wire value to an
 * overload chosen by member type, so one set of conversion rules serves both. The streaming reader
 * carries its place between callbacks in a depth counter and a current field; the other walks a
 * finished object tree. Unknown keys are skipped with whatever they hold, while a value its member
 * can't take ends the read with an exception.
 */
#pragma once

// The peer's side of the record benchmarks: our record types (those with SerialFields())
// decoded and encoded with msgpack-cxx the way a speed-minded user of that library writes it,
// from its documentation:
//  - ParseRecords: msgpack::parse with a visitor driven by the record's field list, reading
//    strings in place, trying the expected key first; no object tree.
//  - UnpackRecords: msgpack::unpack into a reused zone in reference mode (strings point into
//    the input), then one pass converting the objects into records.
//  - PackRecords: a packer writing each record's keys and values from the field list.
#include <msgpack.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench {

// Bridges a run-time index to a compile-time tuple entry, so one loop can serve members of
// different types. Each entry needs a name that converts to string_view and a pointer to member.
template <class Row> struct RecordFields {
    static constexpr auto Fields = Row::SerialFields();
    static constexpr size_t Count = std::tuple_size_v<decltype(Fields)>;
    // One past the last index, so it can't collide with a field; WithName and WithMember match no
    // entry when given it.
    static constexpr size_t NotFound = Count;

    // Keys usually come in declaration order: the expected one is compared first.
    static size_t Find(const char* key, size_t size, size_t expected)
    {
        // Past the last field expected equals Count and the scan takes over. For fields a, b, c
        // and keys in the order a, c, b: a hits at 0, c misses at 1 and is scanned to 2, then b
        // comes with expected 3 and is scanned to 1.
        if (expected < Count && Matches(key, size, expected))
            return expected;
        for (size_t i = 0; i < Count; ++i)
            if (i != expected && Matches(key, size, i))
                return i;
        // Callers test for this before touching a member, since it is not a usable index.
        return NotFound;
    }

    // The lengths are compared first, so memcmp stays inside both strings and the key needs no
    // terminator.
    static bool Matches(const char* key, size_t size, size_t index)
    {
        bool matched = false;
        WithName(index,
            [&](std::string_view name) { matched = name.size() == size && std::memcmp(name.data(), key, size) == 0; });
        return matched;
    }

    // The fold tries the indices in turn; the "true" after the call stops it at the match. An
    // index outside the tuple calls nothing, which Matches then reports as no match.
    template <class F> static void WithName(size_t index, F&& f)
    {
        [&]<size_t... I>(std::index_sequence<I...>)
        {
            (void)((index == I && (f(std::get<I>(Fields).name), true)) || ...);
        }
        (std::make_index_sequence<Count> {});
    }

    // Calls f with a reference to the member at index; false when f refuses the value.
    template <class F> static bool WithMember(Row& row, size_t index, F&& f)
    {
        // Starts false so that an index outside the fields counts as a refusal. The fold itself
        // stops on "true", not on f's answer, so a refused value is not offered to another member.
        bool accepted = false;
        [&]<size_t... I>(std::index_sequence<I...>)
        {
            (void)((index == I && (accepted = f(row.*(std::get<I>(Fields).member)), true)) || ...);
        }
        (std::make_index_sequence<Count> {});
        return accepted;
    }
};

// Assignments of one msgpack-cxx event to a member, by member type; false for a kind the
// member does not take.
struct AssignValue {
    static bool Integer(int32_t& member, int64_t value)
    {
        // Checked before the cast, which would otherwise change the number: -3000000000 lies below
        // -2147483648 and is refused.
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            return false;
        member = static_cast<int32_t>(value);
        return true;
    }
    static bool Integer(float& member, int64_t value)
    {
        // Integers are accepted for float members but may be rounded: 16777217 becomes 16777216.
        member = static_cast<float>(value);
        return true;
    }
    // Catches the remaining member types. The plain overloads win on an exact match, so adding a
    // supported type means adding an overload, not changing this one.
    template <class M> static bool Integer(M&, int64_t) { return false; }

    static bool Unsigned(int32_t& member, uint64_t value)
    {
        // The limit is widened to unsigned so both sides compare as uint64_t: 2147483647 passes,
        // 2147483648 is refused.
        if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return false;
        member = static_cast<int32_t>(value);
        return true;
    }
    static bool Unsigned(float& member, uint64_t value)
    {
        member = static_cast<float>(value);
        return true;
    }
    template <class M> static bool Unsigned(M&, uint64_t) { return false; }

    static bool Floating(float& member, double value)
    {
        member = static_cast<float>(value);
        return true;
    }
    // An int32_t member lands here too, so a floating 3.0 is refused rather than truncated.
    template <class M> static bool Floating(M&, double) { return false; }

    static bool Boolean(bool& member, bool value)
    {
        member = value;
        return true;
    }
    template <class M> static bool Boolean(M&, bool) { return false; }

    static bool Text(std::string& member, const char* data, size_t size)
    {
        // Copies the bytes, so the record no longer depends on the input buffer.
        member.assign(data, size);
        return true;
    }
    static bool Text(std::optional<std::string>& member, const char* data, size_t size)
    {
        member.emplace(data, size);
        return true;
    }
    template <class M> static bool Text(M&, const char*, size_t) { return false; }

    // Nil clears a plain string, so packing the record again writes an empty string instead of
    // nil; the optional overload keeps the two apart.
    static bool Nil(std::string& member)
    {
        member.clear();
        return true;
    }
    static bool Nil(std::optional<std::string>& member)
    {
        member.reset();
        return true;
    }
    template <class M> static bool Nil(M&) { return false; }
};

// Runs the record's own hook where it has one; for other types the call is discarded at compile
// time. Both readers call it after the last key, when the members are filled.
template <class Row> void AfterRead(Row& row)
{
    if constexpr (requires { row.OnAfterDeserialize(); })
        row.OnAfterDeserialize();
}

// Builds the records as the parser reports the values: depth 1 is the array, 2 a record.
template <class Row> class RecordVisitor : public msgpack::null_visitor {
    using Fields = RecordFields<Row>;

public:
    // Keeps a reference, so the vector must outlive the visitor.
    explicit RecordVisitor(std::vector<Row>& rows) : _rows(rows) { }

    bool start_array(uint32_t count)
    {
        // Depth rises before the test, and end_array lowers it again. An array in place of a
        // record reaches depth 2 and is refused by InsideValue.
        if (++_depth == 1) {
            _rows.reserve(count);
            return true;
        }
        return InsideValue();
    }
    bool end_array()
    {
        --_depth;
        return true;
    }
    bool start_map(uint32_t)
    {
        // A map directly in the outer array starts a default-constructed row, and the key guess
        // goes back to the first field. A map at the top level only reaches depth 1 and is
        // refused.
        if (++_depth == 2) {
            _rows.emplace_back();
            _expected = 0;
            return true;
        }
        return InsideValue();
    }
    bool end_map()
    {
        // Compares the depth of the map being closed, then lowers it. Maps nested in an unknown
        // key's value close at 3 or more and don't trigger the hook.
        if (_depth-- == 2)
            AfterRead(_rows.back());
        return true;
    }
    bool start_map_key()
    {
        // Only a record's own keys select fields; keys of deeper maps are treated as part of the
        // skipped value.
        _inKey = _depth == 2;
        return true;
    }
    bool end_map_key()
    {
        _inKey = false;
        return true;
    }

    bool visit_str(const char* data, uint32_t size)
    {
        if (_inKey) {
            _field = Fields::Find(data, size, _expected);
            // An unknown key leaves the guess alone, so one extra key doesn't throw off the keys
            // after it.
            if (_field != Fields::NotFound)
                _expected = _field + 1;
            return true;
        }
        return Value([&](auto& member) { return AssignValue::Text(member, data, size); });
    }
    bool visit_nil()
    {
        if (_inKey) {
            _field = Fields::Find("", 0, _expected);
            return true;
        }
        return Value([&](auto& member) { return AssignValue::Nil(member); });
    }
    bool visit_boolean(bool value)
    {
        return Value([&](auto& member) { return AssignValue::Boolean(member, value); });
    }
    bool visit_positive_integer(uint64_t value)
    {
        return Value([&](auto& member) { return AssignValue::Unsigned(member, value); });
    }
    bool visit_negative_integer(int64_t value)
    {
        return Value([&](auto& member) { return AssignValue::Integer(member, value); });
    }
    bool visit_float32(float value)
    {
        return Value([&](auto& member) { return AssignValue::Floating(member, value); });
    }
    bool visit_float64(double value)
    {
        return Value([&](auto& member) { return AssignValue::Floating(member, value); });
    }
    bool visit_bin(const char*, uint32_t)
    {
        // No member takes binary data, yet it passes under an unknown key, because Value accepts
        // that case before calling the lambda.
        return Value([](auto&) { return false; });
    }
    bool visit_ext(const char*, uint32_t)
    {
        return Value([](auto&) { return false; });
    }

    // Throwing here gives malformed and truncated input their own messages, apart from the refusal
    // reported by ParseRecords.
    void parse_error(size_t, size_t) { throw std::runtime_error("msgpack-cxx: parse error"); }
    void insufficient_bytes(size_t, size_t) { throw std::runtime_error("msgpack-cxx: insufficient bytes"); }

private:
    // A container inside a record's value: only an unknown key's value may hold one.
    bool InsideValue() const { return _depth > 2 && _field == Fields::NotFound; }

    template <class F> bool Value(F&& assign)
    {
        // Depth 0 or 1 means a bare value where the array or a record belongs, which is refused.
        // Below a record, values pass only while an unknown key is being skipped.
        if (_depth != 2)
            return _depth > 2 && _field == Fields::NotFound;
        if (_field == Fields::NotFound)
            return true;
        // A false result stops the parse, and ParseRecords turns it into an exception.
        return Fields::WithMember(_rows.back(), _field, assign);
    }

    std::vector<Row>& _rows;
    int _depth = 0;
    bool _inKey = false;
    // Set by a key callback and read by the value callbacks that follow it.
    size_t _field = Fields::NotFound;
    size_t _expected = 0;
};

template <class Row> std::vector<Row> ParseRecords(std::span<const uint8_t> bytes)
{
    std::vector<Row> rows;
    RecordVisitor<Row> visitor(rows);
    size_t offset = 0;
    if (!msgpack::parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset, visitor))
        throw std::runtime_error("msgpack-cxx: the visitor refused a value");
    return rows;
}

// Asked by msgpack::unpack whether to point at the input instead of copying into the zone. Since
// the answer is yes, the input must stay alive until the rows are built.
inline bool ReferenceEverything(msgpack::type::object_type, std::size_t, void*)
{
    return true;
}

template <class Row> bool ConvertMember(const msgpack::object& value, Row& row, size_t index)
{
    return RecordFields<Row>::WithMember(row, index, [&](auto& member) {
        switch (value.type) {
        case msgpack::type::POSITIVE_INTEGER:
            return AssignValue::Unsigned(member, value.via.u64);
        case msgpack::type::NEGATIVE_INTEGER:
            return AssignValue::Integer(member, value.via.i64);
        // The library stores both widths as a double in f64, so one case reads either.
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64:
            return AssignValue::Floating(member, value.via.f64);
        case msgpack::type::BOOLEAN:
            return AssignValue::Boolean(member, value.via.boolean);
        case msgpack::type::STR:
            return AssignValue::Text(member, value.via.str.ptr, value.via.str.size);
        case msgpack::type::NIL:
            return AssignValue::Nil(member);
        default:
            return false;
        }
    });
}

// The zone is the caller's, cleared here after use, so that its chunks serve the next call.
template <class Row> std::vector<Row> UnpackRecords(msgpack::zone& zone, std::span<const uint8_t> bytes)
{
    using Fields = RecordFields<Row>;
    size_t offset = 0;
    bool referenced = false;
    msgpack::object array = msgpack::unpack(
        zone, reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset, referenced, ReferenceEverything);
    if (array.type != msgpack::type::ARRAY)
        throw std::runtime_error("msgpack-cxx: rows are not an array");
    std::vector<Row> rows;
    rows.reserve(array.via.array.size);
    for (const msgpack::object& map : std::span(array.via.array.ptr, array.via.array.size)) {
        if (map.type != msgpack::type::MAP)
            throw std::runtime_error("msgpack-cxx: a row is not a map");
        // The reference stays valid while the row is filled, as the next row is added only in the
        // next pass.
        Row& row = rows.emplace_back();
        size_t expected = 0;
        for (const msgpack::object_kv& entry : std::span(map.via.map.ptr, map.via.map.size)) {
            size_t index = entry.key.type == msgpack::type::STR
                ? Fields::Find(entry.key.via.str.ptr, entry.key.via.str.size, expected)
                : Fields::Find("", 0, expected);
            if (index == Fields::NotFound)
                continue;
            if (!ConvertMember(entry.val, row, index))
                throw std::runtime_error("msgpack-cxx: a value of the wrong type");
            expected = index + 1;
        }
        AfterRead(row);
    }
    // Comes after the last read of the tree, whose nodes live in the zone. The rows own copies of
    // their strings by now.
    zone.clear();
    return rows;
}

// Covers the member types AssignValue can fill. The closing assertion depends on Member, so it
// fires only when an unsupported type is actually packed.
template <class Buffer, class Member> void PackMember(msgpack::packer<Buffer>& packer, const Member& member)
{
    if constexpr (std::is_same_v<Member, int32_t>)
        packer.pack_int32(member);
    else if constexpr (std::is_same_v<Member, float>)
        packer.pack_float(member);
    else if constexpr (std::is_same_v<Member, bool>)
        member ? packer.pack_true() : packer.pack_false();
    else if constexpr (std::is_same_v<Member, std::string>)
        packer.pack_str(static_cast<uint32_t>(member.size())).pack_str_body(member.data(), member.size());
    else if constexpr (std::is_same_v<Member, std::optional<std::string>>) {
        // A present value goes through the string branch; an empty one becomes nil, which reads
        // back as an empty optional.
        if (member)
            PackMember(packer, *member);
        else
            packer.pack_nil();
    } else
        static_assert(sizeof(Member) == 0, "a member type the peer packer does not know");
}

template <class Buffer, class Row> void PackRecords(Buffer& buffer, const std::vector<Row>& rows)
{
    using Fields = RecordFields<Row>;
    msgpack::packer<Buffer> packer(buffer);
    packer.pack_array(static_cast<uint32_t>(rows.size()));
    for (const Row& row : rows) {
        packer.pack_map(static_cast<uint32_t>(Fields::Count));
        // The comma fold runs left to right, writing each key right before its value in
        // declaration order. That is the order in which Find hits at its first comparison. Every
        // field is written, so the map size above is always Count.
        std::apply(
            [&](const auto&... field) {
                ((packer.pack_str(static_cast<uint32_t>(field.name.size()))
                         .pack_str_body(field.name.data(), field.name.size()),
                     PackMember(packer, row.*(field.member))),
                    ...);
            },
            Fields::Fields);
    }
}

} // namespace bench
