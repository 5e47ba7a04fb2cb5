#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QString>

#include "siapc/frame/PadValue.h"

namespace volda::siapc {

// How one field is brought to its width. Every PAD field uses one of these.
enum class PadEncoding {
    Numeric,       // NUMERICOTCE(text, width): digits, zero-filled left, rightmost kept
    NumericX,      // NUMERICOXTCE(text, width): as Numeric, keeping the letter X
    Text,          // PreencheEspacosDir(width, text): cut or blank-filled right
    CleanText,     // TIRACARACTERTCE(text), then PreencheEspacosDir(width, ...)
    Zeros,         // width zeros; consumes no value
    Blanks,        // width blanks; consumes no value
    Date,          // ddmmyyyy through NUMERICOTCE(..., 8); a missing date gives 8 zeros
    Amount,        // absolute value in cents, FormataNumero(..., width); sign is a separate field
    Sign,          // "+" for 0 or more, "-" below 0 (width 1)
    SignedAmount,  // FormataNumero(cents, width) at 0 or more, "-" + FormataNumero(cents, width-1) below
    ZeroFilled,    // PreencheZerosEsq(text, width): zero-filled left, leftmost kept
    Digits,        // a number the writer composes whole (a commitment number, a date as ddmmyyyy): written
                   // as given; anything but `width` digits is a fault of the run (PadOverflow::NotDigits)
};

struct PadField {
    const char* name;
    int width;
    PadEncoding encoding;
};

// A value its field cannot hold: an amount too large (the value as the user
// knows it, "1.000.000.000.000,00"), or a numeric field given anything but
// its digits (the value as given, "000002181    "). With the field's name
// and width and the record as the line names it ("empenho 0002024000012";
// empty for a layout without a key). The line still comes out at its
// length, so the writer reports the record and the run publishes nothing,
// instead of writing a cut amount or a blank number without a word.
struct PadOverflow {
    enum class Kind { TooLarge, NotDigits };
    QString field;
    int width = 0;
    QString value;
    QString record;
    Kind kind = Kind::TooLarge;
};

// A fixed-width record layout: the fields in file order and the record's
// length. A layout is constant data; `isConsistent()` (checked by the tests
// of every layout) says its widths add up to its length.
class PadLayout {
public:
    PadLayout(const char* name, int length, std::initializer_list<PadField> fields);

    const char* name() const { return m_name; }
    int length() const { return m_length; }
    const std::vector<PadField>& fields() const { return m_fields; }
    bool isConsistent() const;
    // Number of values `format` expects (Zeros and Blanks fields take none).
    int valueCount() const;
    // What names the record of a formatted line of this layout (the
    // commitment, the account and unit...), as "empenho 0002024000012,
    // liquidação 3"; empty when the layout has no key.
    QString recordOf(const QString& line) const;

    // The record line (without line end) from the values of the fields that
    // take one, in layout order. Throws std::logic_error when the number of
    // values is wrong or the line does not come out at `length()` characters,
    // which only a wrong layout can cause, and PadValueTooLarge when an
    // amount does not fit its field.
    QString format(std::span<const PadValue> values) const;
    QString format(std::initializer_list<PadValue> values) const
    {
        return format(std::span<const PadValue>(values.begin(), values.size()));
    }
    // The same line appended to `line`, without temporaries. An amount that
    // does not fit its field is written by its rightmost digits and returned:
    // the caller logs the record and marks its file (PadFile does).
    [[nodiscard]] std::optional<PadOverflow> appendTo(QString& line, std::span<const PadValue> values) const;
    // The same line appended to `bytes` as the file stores it (what
    // PadFile::encodeLine makes of appendTo's line), with no text between:
    // the formatter of the large files. Throws as appendTo does, leaving
    // `bytes` as it was.
    [[nodiscard]] std::optional<PadOverflow> appendBytes(QByteArray& bytes, std::span<const PadValue> values) const;

private:
    const char* m_name;
    int m_length;
    std::vector<PadField> m_fields;
    int m_valueCount = 0;
};

// An amount field of `format` too small for its value.
class PadValueTooLarge : public std::runtime_error {
public:
    explicit PadValueTooLarge(const PadOverflow& o)
        : std::runtime_error(o.field.toStdString() + ": " + o.value.toStdString()), overflow(o) {}
    PadOverflow overflow;
};

// Whether the value fits a field of that encoding and width without losing
// digits (only amounts can lose them; codes keep their rightmost digits by
// rule).
bool padFieldFits(PadEncoding encoding, int width, const PadValue& value);

// Whether a Digits field gets exactly its width in digits (any other
// encoding: true; Numeric fields make their digits themselves).
bool padFieldIsDigits(PadEncoding encoding, int width, const PadValue& value);

// One field encoded on its own (the formatter's single step).
QString encodePadField(PadEncoding encoding, int width, const PadValue& value);
// The same field appended to `out`.
void appendPadField(QString& out, PadEncoding encoding, int width, const PadValue& value);

} // namespace volda::siapc
