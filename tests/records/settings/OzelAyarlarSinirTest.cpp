// A number typed outside its box's range in the station settings is named
// in a message when saving, and nothing is saved; the box does not cut the
// number down to one that fits (70000 is not taken as 7000).
#include "records/settings/K_OzelAyarlarU.h"

#include "data/Genel.h"
#include "platform/ui/MessageService.h"
#include "tests/records/KayitFormFixture.h"
#include "tests/support/BosPort.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

struct SinirDurumu {
    const char* ad;
    const char* onay;     // the box that shows the number's panel
    const char* anahtar;  // the station setting of the number
    const char* kutu;
    const char* yazilan;
    const char* mesaj;
};

void PrintTo(const SinirDurumu& d, std::ostream* os) { *os << d.ad; }

class OzelAyarlarSinir : public KayitFormFixture, public ::testing::WithParamInterface<SinirDurumu> {
protected:
    ui::ScriptedResponder kutular;
};

TEST_P(OzelAyarlarSinir, TheNumberIsNamedAndNothingIsSaved) {
    const SinirDurumu& c = GetParam();
    const quint16 once = testsupport::bosPort();
    istasyon(QString::fromLatin1(c.anahtar), QString::number(once));
    TK_OzelAyarlarF k(*f);
    k.SeriPortDiyalogu = [](const QString&) { return false; };
    k.FormShow();
    k.show();
    QApplication::setActiveWindow(&k);
    auto* onay = k.findChild<QCheckBox*>(QString::fromLatin1(c.onay));
    auto* kutu = k.findChild<QSpinBox*>(QString::fromLatin1(c.kutu));
    ASSERT_TRUE(onay && kutu);
    onay->setChecked(true);
    for (QWidget* w = kutu; w && w->parentWidget(); w = w->parentWidget())
        if (auto* t = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()); t && t->indexOf(w) >= 0)
            t->setCurrentWidget(w);
    QCoreApplication::processEvents();
    ASSERT_TRUE(kutu->isVisible());
    kutu->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(kutu->hasFocus());
    kutu->selectAll();
    QTest::keyClicks(kutu, QString::fromLatin1(c.yazilan));
    EXPECT_EQ(kutu->text(), QString::fromLatin1(c.yazilan)) << "every digit typed stays";
    // "Kaydet" takes the focus from the box before it runs.
    k.ButtonKaydet->setFocus();
    QCoreApplication::processEvents();

    kutular.clear();
    k.ButtonKaydet->click();
    ASSERT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().text, QString::fromUtf8(c.mesaj));
    EXPECT_TRUE(k.isVisible()) << "the form stays open";
    EXPECT_EQ(f->FsAyar.ReadValue(QString::fromLatin1(c.anahtar)), QString::number(once));

    // A number in the range, typed again, is saved.
    kutu->setFocus();
    kutu->selectAll();
    const quint16 yeni = testsupport::bosPort();
    QTest::keyClicks(kutu, QString::number(yeni));
    k.ButtonKaydet->setFocus();
    kutular.clear();
    k.ButtonKaydet->click();
    EXPECT_EQ(kutular.count(), 0) << kutular.last().text.toStdString();
    EXPECT_EQ(f->FsAyar.ReadValue(QString::fromLatin1(c.anahtar)), QString::number(yeni));
}

INSTANTIATE_TEST_SUITE_P(
    Portlar, OzelAyarlarSinir,
    ::testing::Values(
        SinirDurumu{"PlatePortAboveTheRange", "CheckBoxPtsKullan", "PTSPORT", "EditPtsPort", "70000",
                    "Girilen 70000 değeri geçerli değil.\r\nBu alana 1 ile 65535 arasında bir sayı giriniz."},
        SinirDurumu{"CardReaderPortZero", "CheckBoxOzelOkuyucu", "OZELOKUYUCUPORT", "EditOzelOkuyucuPort", "0",
                    "Girilen 0 değeri geçerli değil.\r\nBu alana 1 ile 65535 arasında bir sayı giriniz."}),
    [](const ::testing::TestParamInfo<SinirDurumu>& i) { return std::string(i.param.ad); });

} // namespace
