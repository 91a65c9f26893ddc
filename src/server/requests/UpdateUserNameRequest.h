/*
 * Sends four name parts as the parameters of a PUT, while the user id travels in the path alone.
 */
#pragma once

#include "server/ServerRequest.h"

#include <cstdint>
#include <string>

namespace ostrel {

struct UpdateUserNameResponse;

// Sets the heroine's names.
class UpdateUserNameRequest final : public ServerRequest<UpdateUserNameResponse> {
public:
    // Four of the five arguments are strings, so a swapped pair still compiles; keep the order
    // kanji sei, kanji mei, kana sei, kana mei.
    UpdateUserNameRequest(
        int32_t userId, std::string kanjiSei, std::string kanjiMei, std::string kanaSei, std::string kanaMei)
        : _userId(userId),
          _kanjiSei(std::move(kanjiSei)),
          _kanjiMei(std::move(kanjiMei)),
          _kanaSei(std::move(kanaSei)),
          _kanaMei(std::move(kanaMei))
    {
    }

    MethodType Method() const override { return MethodType::Put; }
    // User 42 gives /user_name/42.
    std::string Url() const override { return "/user_name/" + std::to_string(_userId); }
    void SetRequestParams(IRequestParameter& parameters) const override
    {
        parameters.Set("kanji_sei", _kanjiSei);
        parameters.Set("kanji_mei", _kanjiMei);
        parameters.Set("kana_sei", _kanaSei);
        parameters.Set("kana_mei", _kanaMei);
    }

private:
    int32_t _userId;
    std::string _kanjiSei;
    std::string _kanjiMei;
    std::string _kanaSei;
    std::string _kanaMei;
};

} // namespace ostrel
