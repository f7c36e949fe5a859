/*
 * Builds what() from the message and, when given, the file after a colon, and keeps both apart
 * too.
 */
#include "StoreError.h"

namespace vornella::store {

StoreError::StoreError(Code code, const QString& message, const QString& file)
    : std::runtime_error((file.isEmpty() ? message : message + QStringLiteral(": ") + file).toStdString()),
      m_code(code), m_message(message), m_file(file)
{}

} // namespace vornella::store
