#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/db/DataPacket.h"
#include "platform/db/MemTable.h"

using namespace volda;
using namespace volda::db;

namespace {

Column col(const char* name, FieldType type, int size = 0, int scale = 0)
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.size = size;
    c.scale = scale;
    return c;
}

MemTable sample()
{
    std::vector<Column> cols{col("SEQ", FieldType::FixedText, 10), col("TIPO", FieldType::Text, 60),
                             col("QTD", FieldType::Integer), col("VALOR", FieldType::Decimal, 0, 2),
                             col("DATA", FieldType::Date), col("QUANDO", FieldType::Timestamp),
                             col("SOLUCAO", FieldType::Memo), col("FOTO", FieldType::Blob),
                             col("OK", FieldType::Boolean), col("CORRIGIR", FieldType::Text, 5)};
    cols[0].required = true;
    cols[9].calculated = true;
    MemTable t(cols);
    t.setCalculator([](const MemTable&, MemTable::Row& r) { r[9] = r[6].toString().left(5); });
    t.append({"0001", QStringLiteral("Ação \"fiscal\" <&> ©€"), 3000000000LL, *Decimal::parse(u"-12.30"),
              QDate(2024, 12, 31), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)),
              QStringLiteral("linha 1\r\nlinha 2\ttab"), QByteArray("\x00\x01\xff", 3), true});
    t.append({"0002"});   // every other column NULL
    return t;
}

TEST(DataPacketTest, RoundTripKeepsTypesValuesAndNulls)
{
    const MemTable t = sample();
    const QByteArray xml = DataPacket::toXml(t);
    for (char c : xml)
        ASSERT_TRUE(uchar(c) < 128) << "non-ASCII byte in the packet";
    EXPECT_TRUE(xml.contains("<DATAPACKET Version=\"2.0\">"));
    EXPECT_TRUE(xml.contains("<FIELD attrname=\"SEQ\" fieldtype=\"string\" WIDTH=\"10\" SUBTYPE=\"FixedChar\" required=\"true\"/>"));
    EXPECT_TRUE(xml.contains("<FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"18\"/>"));
    EXPECT_TRUE(xml.contains("<ROW SEQ=\"0002\"/>"));
    EXPECT_FALSE(xml.contains("CORRIGIR"));   // calculated: not stored

    MemTable back(std::vector<Column>{col("CORRIGIR", FieldType::Text, 5)});
    back.columns();
    std::vector<Column> calc = back.columns();
    calc[0].calculated = true;
    back.setColumns(calc);
    back.setCalculator([](const MemTable& tb, MemTable::Row& r) {
        r[size_t(tb.columnIndex(QStringLiteral("CORRIGIR")))] =
            r[size_t(tb.columnIndex(QStringLiteral("SOLUCAO")))].toString().left(5);
    });
    DataPacket::fromXml(xml, back);
    ASSERT_EQ(back.rowCount(), 2);
    ASSERT_EQ(back.columnCount(), t.columnCount());
    EXPECT_EQ(back.changeCount(), 0);
    for (int c = 0; c < t.columnCount(); ++c) {
        const QString name = t.columns()[size_t(c)].name;
        EXPECT_EQ(back.columns()[size_t(back.requireColumn(name))].type, t.columns()[size_t(c)].type) << name.toStdString();
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(back.value(r, name), t.value(r, c)) << name.toStdString() << " row " << r;
    }
}

TEST(DataPacketTest, SaveAndLoadFileAndRefuseGarbage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("LOG_ERROS_VOLDRA.XML"));
    MemTable empty(sample().columns());
    DataPacket::save(empty, file);
    MemTable back;
    DataPacket::load(file, back);
    EXPECT_EQ(back.rowCount(), 0);
    EXPECT_EQ(back.columnCount(), 9);

    EXPECT_THROW(DataPacket::load(dir.filePath(QStringLiteral("nao_existe.xml")), back), std::runtime_error);
    EXPECT_THROW(DataPacket::fromXml("<DATAPACKET><METADATA>", back), std::runtime_error);
    EXPECT_THROW(DataPacket::fromXml("<outra/>", back), std::runtime_error);
    EXPECT_THROW(DataPacket::save(empty, dir.filePath(QStringLiteral("sem/pasta/x.xml"))), std::runtime_error);
}

} // namespace
