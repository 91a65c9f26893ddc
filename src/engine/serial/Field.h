#pragma once

#include <string_view>

namespace engine::serial {

// One member of a record and the map key it travels under:
//   static constexpr auto SerialFields() { return std::tuple{Field("Id", &Bgm::Id), ...}; }
template <class Owner, class Member> struct Field {
    constexpr Field(std::string_view fieldName, Member Owner::*fieldMember) : name(fieldName), member(fieldMember) { }

    using OwnerType = Owner;
    using MemberType = Member;

    std::string_view name;
    Member Owner::*member;
};

} // namespace engine::serial
