// Filling a ticket template: each placeholder once, inserted values never
// read again as placeholders.
#include "vehicleflow/FisSablonU.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

struct Durum {
    const char* ad;
    QString sablon;
    QString beklenen;
};

// A field value full of printer commands: ESC @ (reset), FF (eject), ESC E,
// BEL, DEL, the C1 codes NEL and CSI, a tab and a NUL.
QString komutlu() {
    return QStringLiteral("A") + QChar(0x1B) + QStringLiteral("@B") + QChar(0x0C) + QStringLiteral("C") + QChar(0x1B) +
           QStringLiteral("E") + QChar(0x07) + QChar(0x7F) + QChar(0x85) + QChar(0x9B) + QStringLiteral("D") +
           QChar(0x09) + QStringLiteral("E") + QChar(0) + QStringLiteral("F");
}

class FisSablonTest : public ::testing::TestWithParam<Durum> {};

TEST_P(FisSablonTest, FillsEachPlaceholderOnce) {
    const QHash<QString, QString> degerler = {
        {QStringLiteral("PLAKA"), QStringLiteral("34 ABC 12")},
        {QStringLiteral("PARKADI"), QStringLiteral("Sisli Otopark")},
        // an operator's note that looks like placeholders
        {QStringLiteral("ACIKLA"), QStringLiteral("[PARKADI] [ACIKLA] [")},
        {QStringLiteral("KOSE"), QStringLiteral("[")},
        {QStringLiteral("BOS"), QString()},
        // a value that is itself a field's name
        {QStringLiteral("AD"), QStringLiteral("PARKADI")},
        // printer commands typed into a field: reset, form feed, C1 codes
        {QStringLiteral("KOMUT"), komutlu()},
    };
    int sorulan = 0;
    const QString sonuc = FisSablonuDoldur(GetParam().sablon, [&](const QString& ad) -> std::optional<QString> {
        ++sorulan;
        const auto it = degerler.constFind(ad);
        return it == degerler.cend() ? std::nullopt : std::optional<QString>(*it);
    });
    EXPECT_EQ(sonuc, GetParam().beklenen) << sonuc.toStdString();
    // a template of n bytes asks at most once per opening bracket
    EXPECT_LE(sorulan, GetParam().sablon.count(u'['));
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, FisSablonTest,
    ::testing::Values(
        Durum{"plain", QStringLiteral("Plaka: [PLAKA]\r\n[PARKADI]"), QStringLiteral("Plaka: 34 ABC 12\r\nSisli Otopark")},
        Durum{"repeated", QStringLiteral("[PLAKA][PLAKA] [PLAKA]"),
              QStringLiteral("34 ABC 1234 ABC 12 34 ABC 12")},
        Durum{"noteHoldingPlaceholders", QStringLiteral("Not: [ACIKLA] / [PARKADI]"),
              QStringLiteral("Not: [PARKADI] [ACIKLA] [ / Sisli Otopark")},
        Durum{"valueIsAnOpeningBracket", QStringLiteral("[KOSE]PARKADI]"), QStringLiteral("[PARKADI]")},
        Durum{"valueIsAFieldName", QStringLiteral("[[AD]]"), QStringLiteral("[PARKADI]")},
        Durum{"loneBrackets", QStringLiteral("[ ] [[ ]] ["), QStringLiteral("[ ] [[ ]] [")},
        Durum{"nestedOuterUnknown", QStringLiteral("[X[PLAKA]Y]"), QStringLiteral("[X34 ABC 12Y]")},
        Durum{"nestedInnerNotClosed", QStringLiteral("[PARKADI[PLAKA]"), QStringLiteral("[PARKADI34 ABC 12")},
        Durum{"unknownStays", QStringLiteral("[YOK] [] [PLAKA"), QStringLiteral("[YOK] [] [PLAKA")},
        Durum{"lowerCaseStays", QStringLiteral("[parkadi] [Plaka]"), QStringLiteral("[parkadi] [Plaka]")},
        Durum{"emptyValue", QStringLiteral("<[BOS]>"), QStringLiteral("<>")},
        Durum{"emptyTemplate", QString(), QString()},
        Durum{"valueLosesItsControlCharacters", QStringLiteral("<[KOMUT]>"), QStringLiteral("<A@BCEDEF>")},
        Durum{"templateKeepsItsOwnControlCharacters", QChar(0x1B) + QStringLiteral("@[KOMUT]") + QChar(0x0C),
              QChar(0x1B) + QStringLiteral("@A@BCEDEF") + QChar(0x0C)},
        Durum{"noPlaceholders", QStringLiteral("GİRİŞ FİŞİ\r\n"), QStringLiteral("GİRİŞ FİŞİ\r\n")}),
    [](const ::testing::TestParamInfo<Durum>& i) { return std::string(i.param.ad); });

// A template full of placeholders whose value holds the same placeholder
// grows by the values only, never again by what they hold.
TEST(FisSablon, ValuesHoldingTheirOwnPlaceholderDoNotMultiply) {
    QString sablon;
    for (int i = 0; i < 50; ++i)
        sablon += QStringLiteral("[A][B]\r\n");
    const QString sonuc = FisSablonuDoldur(sablon, [](const QString& ad) -> std::optional<QString> {
        if (ad == QLatin1String("A"))
            return QStringLiteral("[B][B]");
        if (ad == QLatin1String("B"))
            return QStringLiteral("[A][A]");
        return std::nullopt;
    });
    EXPECT_EQ(sonuc.size(), 50 * (12 + 2));
    EXPECT_TRUE(sonuc.startsWith(QStringLiteral("[B][B][A][A]\r\n")));
}

} // namespace
