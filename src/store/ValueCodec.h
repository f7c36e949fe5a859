#pragma once

#include "CodePage.h"
#include "Field.h"

#include <optional>
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace vornella::store {

class MemoFile;

// The stored bytes of a field and the value they hold, both ways, in one table's code page with its
// memo file. Reading a number that is no number its field can hold is a damaged value (StoreError
// DamagedValue); writing a value that does not fit its field is refused (ValueDoesNotFit).
class ValueCodec
{
public:
    ValueCodec(const CodePage& codePage, MemoFile* memo, const QString& path)
        : m_codePage(codePage), m_memo(memo), m_path(path)
    {}

    // The value of field f at p, the field's bytes in record recno (named in errors).
    QVariant decode(const Field& f, const char* p, qint64 recno) const;
    // The field's bytes for value; a memo's text is appended to the memo file.
    QByteArray encode(const Field& f, const QVariant& value) const;
    // The same bytes written over the field's width at out (a record's own field, say).
    void encodeInto(const Field& f, const QVariant& value, char* out) const;

    // The value of a numeric field's text: only a finite number that its width can hold.
    static std::optional<double> parseNumber(QByteArray text, int width);
    // A record with every field empty, the deletion flag blank.
    static QByteArray blankRecord(const QList<Field>& fields, int recordLength);

private:
    const CodePage& m_codePage;
    MemoFile* m_memo;
    const QString& m_path;
};

} // namespace vornella::store
