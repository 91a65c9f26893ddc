#pragma once

namespace engine::serial {

class Reader;
class Writer;
struct Options;

// The MessagePack form of T, chosen at compile time:
//   static void Serialize(Writer&, const T&, const Options&);
//   static T Deserialize(Reader&, const Options&);  // consumes exactly one value
// Specialise it for a type with its own form; record types get theirs from SerialFields()
// (RecordFormatter.h). Code that reads or writes values includes engine/serial/Formatters.h,
// which holds every formatter; this header only lets a type declare its own.
template <class T> struct Formatter;

} // namespace engine::serial
