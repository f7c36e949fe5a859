#pragma once

#include <QString>

namespace vornella::store {
class Session;
}

namespace vornella::library {

// The unit every distance of the library is in, as the screens and the reports name it: `measure`
// of the settings record ("YARDS" where the record names none).
QString distanceUnit(store::Session& session);
// The unit as a word in a caption: "Yards", "Meters".
QString unitWord(const QString& unit);

} // namespace vornella::library
