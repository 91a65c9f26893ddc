/*
 * Holds one user's names, ticket count, recovery state and survey state as plain values that start
 * at zero, false or empty. SerialFields ties each member to its wire key. The same type serves as
 * an answer's own user and as the envelope's Requester.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace ostrel {

// The player's record on the server.
struct User {
    int32_t Id = 0;
    std::string KanjiSei;
    std::string KanjiMei;
    std::string KanaSei;
    std::string KanaMei;
    // Kept as text and not parsed here; empty until a value is read.
    std::string RecoveredByShareAt;
    std::string RecoveredByViewingCmAt;
    int32_t RecoveredByViewingCmCount = 0;
    int32_t TicketCount = 0;
    bool SurveyAvailable = false;
    // Answered when not empty.
    std::string SurveyAnsweredAt;
    int32_t RemainingTodayShareCount = 0;
    int32_t RemainingViewingCmCount = 0;
    // Its key is the single word yyyymmdd, without the underscores the other compound keys have.
    int32_t YyyyMmDd = 0;

    // Family and given name in kanji with one half-width blank between them.
    std::string GetFullKanjiName() const { return KanjiSei + " " + KanjiMei; }

    // A member left out of this list would still count in equality but have no wire key.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("id", &User::Id), Field("kanji_sei", &User::KanjiSei),
            Field("kanji_mei", &User::KanjiMei), Field("kana_sei", &User::KanaSei), Field("kana_mei", &User::KanaMei),
            Field("recovered_by_share_at", &User::RecoveredByShareAt),
            Field("recovered_by_viewing_cm_at", &User::RecoveredByViewingCmAt),
            Field("recovered_by_viewing_cm_count", &User::RecoveredByViewingCmCount),
            Field("ticket_count", &User::TicketCount), Field("survey_available", &User::SurveyAvailable),
            Field("survey_answered_at", &User::SurveyAnsweredAt),
            Field("remaining_today_share_count", &User::RemainingTodayShareCount),
            Field("remaining_viewing_cm_count", &User::RemainingViewingCmCount), Field("yyyymmdd", &User::YyyyMmDd)};
    }

    bool operator==(const User&) const = default;
};

} // namespace ostrel
