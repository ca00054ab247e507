// The report chooser in settings mode: what it shows from a document
// settings file, the one-tick rule, the buttons, and the file it saves.
#include "reports/RaporSecU.h"

#include "platform/ui/MessageService.h"
#include "reports/DizaynAnaU.h"
#include "tests/reports/RaporTestYardimci.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <memory>

using raportest::KayitTasarimci;
using raportest::ModalCevap;
using raportest::okuBayt;
using raportest::SabitYazicilar;
using raportest::yazBayt;

namespace {

// The layout path every dialog gets as its built-in default; the tests expect it as row zero's
// path and as what the report falls back to when no file row is marked.
const QString kVarsayilan = QStringLiteral("/prg/DefDizayn/Makbuz.mlf");

// One list row as the tests compare it: column 0 text, column 1 path, and whether column 0 is
// checked.
struct Satir {
    QString aciklama;
    QString yol;
    bool isaret;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of rows at once.
    bool operator==(const Satir&) const = default;
};

// gtest finds this printer by argument-dependent lookup and uses it when a row comparison fails;
// both QStrings go through toStdString because QString has no std::ostream operator.
void PrintTo(const Satir& s, std::ostream* os) {
    *os << '{' << s.aciklama.toStdString() << ", " << s.yol.toStdString() << ", " << s.isaret << '}';
}

// Each test gets a fresh temporary folder, the fixed printer list, its own report and a designer
// that records the files it was opened on.
class RaporSecFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The designer is set before any dialog opens, so the design buttons hand their paths to
        // tasarimci_, where the Tasarla test reads them back.
        rapor_.setTasarimci(tasarimci_);
        // Only "Varsayilan" is translated and other text leaves r untouched; this is why row
        // zero's description reads "Default" in every expectation.
        rapor_.OnTranslateText = [](const QString& t, QString& r) {
            if (t == "Varsayilan")
                r = "Default";
        };
    }
    // The settings file need not exist: several tests open the dialog without writing it.
    QString ayar() const { return klasor_.file("Data/Ini/makbuzayar.ini"); }
    void ayarYaz(const QByteArray& b) {
        // The folder is made first because yazBayt throws when the file cannot be opened for
        // writing.
        QDir().mkpath(klasor_.file("Data/Ini"));
        yazBayt(ayar(), b);
    }
    // Opens the dialog in settings mode (not modal: the test drives it).
    std::unique_ptr<TRaporSecF> ac() {
        // The three fields are set before show(), the same order the choose-mode test keeps.
        auto f = std::make_unique<TRaporSecF>();
        f->SettingsFile = ayar();
        f->DefaultLayout = kVarsayilan;
        f->Rapor = &rapor_;
        f->show();
        return f;
    }
    // Widgets are found by object name, as are every button and field the tests touch.
    static QTreeWidget* liste(TRaporSecF& f) { return f.findChild<QTreeWidget*>("ListView1"); }
    static std::vector<Satir> satirlar(TRaporSecF& f) {
        std::vector<Satir> s;
        QTreeWidget* l = liste(f);
        for (int i = 0; i < l->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = l->topLevelItem(i);
            // Only Qt::Checked counts as ticked, so a partially checked row would read as
            // unticked.
            s.push_back({it->text(0), it->text(1), it->checkState(0) == Qt::Checked});
        }
        return s;
    }
    static int seciliSatir(TRaporSecF& f) {
        const auto s = liste(f)->selectedItems();
        // Gives -1 when nothing is selected, otherwise the top-level index of the first selected
        // item.
        return s.isEmpty() ? -1 : liste(f)->indexOfTopLevelItem(s.first());
    }
    static void isaretle(TRaporSecF& f, int satir, bool on) {
        // Setting the check state from code is what these tests treat as the user clicking a row's
        // tick.
        liste(f)->topLevelItem(satir)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    static void sec(TRaporSecF& f, int satir) { liste(f)->setCurrentItem(liste(f)->topLevelItem(satir)); }
    // QAbstractButton::click() runs the click at once, so the button's effect is done when this
    // returns; modal windows it opens are answered by ModalCevap timers.
    static void tikla(TRaporSecF& f, const char* dugme) { f.findChild<QPushButton*>(dugme)->click(); }

    testsupport::TempDir klasor_;
    // Installs Kasa, Etiket and Ofis PDF for the fixture's lifetime; the printer combo's three
    // entries come from it.
    SabitYazicilar yazicilar_;
    TMvRapor rapor_;
    std::shared_ptr<KayitTasarimci> tasarimci_ = std::make_shared<KayitTasarimci>();
};

// Settings lines read as path, then description after '|'; "[def]" marks the ticked row, a line
// without '|' gives an empty description, and "[*]" lines are options, not rows.
TEST_F(RaporSecFixture, ShowsTheFileWithTheDefaultLayoutAsRowZero) {
    ayarYaz("/r/a.mlf|A\r\n[def]/r/b.mlf|B\r\n/r/c.mlf\r\n[*]RAPORSECENEKLERINIGOSTER\r\n"
            "[*]PRINTER=Etiket\r\n[*]COPY=4\r\n");
    auto f = ac();
    const std::vector<Satir> beklenen{
        {"Default", kVarsayilan, false}, {"A", "/r/a.mlf", false}, {"B", "/r/b.mlf", true}, {"", "/r/c.mlf", false}};
    EXPECT_EQ(satirlar(*f), beklenen);
    // Index 2 is file row B, shifted by one because row zero comes first.
    EXPECT_EQ(seciliSatir(*f), 2);
    EXPECT_TRUE(f->findChild<QCheckBox*>("CheckBoxSor")->isChecked());
    EXPECT_EQ(f->findChild<QComboBox*>("ComboBoxYazici")->currentText(), "Etiket");
    EXPECT_EQ(f->findChild<QSpinBox*>("SpinEditKopya")->value(), 4);
    // Settings mode hides Tamam and shows the settings panel instead.
    EXPECT_FALSE(f->findChild<QPushButton*>("ButtonTamam")->isVisible());
    EXPECT_TRUE(f->findChild<QWidget*>("PanelAyarlar")->isVisible());
    EXPECT_EQ(f->findChild<QWidget*>("MvFormHeader1")->property("Title").toString(), "Rapor Ayarlari");
}

TEST_F(RaporSecFixture, WithoutAFileOnlyRowZeroTickedAndSavingCreatesFileAndFolder) {
    auto f = ac();
    EXPECT_EQ(satirlar(*f), (std::vector<Satir>{{"Default", kVarsayilan, true}}));
    EXPECT_EQ(seciliSatir(*f), 0);
    EXPECT_FALSE(f->findChild<QCheckBox*>("CheckBoxSor")->isChecked());
    EXPECT_EQ(f->findChild<QComboBox*>("ComboBoxYazici")->currentText(), "");
    EXPECT_EQ(f->findChild<QSpinBox*>("SpinEditKopya")->value(), 1);
    // The system printers are offered.
    auto* combo = f->findChild<QComboBox*>("ComboBoxYazici");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "Ofis PDF");

    tikla(*f, "ButtonKaydet");
    EXPECT_FALSE(f->isVisible());
    // Row zero is never written, so with only it ticked the file holds just the two option lines.
    EXPECT_EQ(okuBayt(ayar()), "[*]PRINTER=\r\n[*]COPY=1\r\n");
}

TEST_F(RaporSecFixture, SavingWritesRowsInOrderWithTheTickedOneMarked) {
    // "COPY=iki" is not a number, so the copy count stays at 1.
    ayarYaz("[def]/r/a.mlf|A\r\n/r/b.mlf\r\n[*]PRINTER=Eski Yazici\r\n[*]COPY=iki\r\n");
    auto f = ac();
    // A printer no longer installed is still shown and kept.
    EXPECT_EQ(f->findChild<QComboBox*>("ComboBoxYazici")->currentText(), "Eski Yazici");
    EXPECT_EQ(f->findChild<QSpinBox*>("SpinEditKopya")->value(), 1);
    // Ticking row 2 moves "[def]" from a.mlf to b.mlf; b had no '|', yet it is saved with an empty
    // description after one, and the show-options line goes before PRINTER and COPY because the
    // box is now checked.
    isaretle(*f, 2, true);
    f->findChild<QCheckBox*>("CheckBoxSor")->setChecked(true);
    f->findChild<QSpinBox*>("SpinEditKopya")->setValue(2);
    tikla(*f, "ButtonKaydet");
    EXPECT_EQ(okuBayt(ayar()),
              "/r/a.mlf|A\r\n[def]/r/b.mlf|\r\n[*]RAPORSECENEKLERINIGOSTER\r\n[*]PRINTER=Eski Yazici\r\n[*]COPY=2\r\n");
}

TEST_F(RaporSecFixture, TickingRowZeroWritesNoDefRow) {
    ayarYaz("[def]/r/a.mlf|A\r\n[*]PRINTER=Kasa\r\n[*]COPY=1\r\n");
    auto f = ac();
    // Ticking row zero leaves no file row marked "[def]".
    isaretle(*f, 0, true);
    tikla(*f, "ButtonKaydet");
    EXPECT_EQ(okuBayt(ayar()), "/r/a.mlf|A\r\n[*]PRINTER=Kasa\r\n[*]COPY=1\r\n");
    // From then on the document prints its built-in default.
    EXPECT_EQ(rapor_.GetReportFile(ayar(), kVarsayilan, false), kVarsayilan);
}

TEST_F(RaporSecFixture, OneTickRule) {
    ayarYaz("[def]/r/a.mlf|A\r\n[def]/r/b.mlf|B\r\n/r/c.mlf|C\r\n");
    auto f = ac();
    auto isaretler = [&] {
        std::vector<bool> v;
        for (const Satir& s : satirlar(*f))
            v.push_back(s.isaret);
        return v;
    };
    // Two marked rows show both ticked until the user clicks one.
    EXPECT_EQ(isaretler(), (std::vector<bool>{false, true, true, false}));
    isaretle(*f, 3, true);
    // Ticking row 3 clears every other tick, both file-marked rows included.
    EXPECT_EQ(isaretler(), (std::vector<bool>{false, false, false, true}));
    // Unticking the ticked row ticks it again.
    isaretle(*f, 3, false);
    EXPECT_EQ(isaretler(), (std::vector<bool>{false, false, false, true}));
    isaretle(*f, 1, true);
    EXPECT_EQ(isaretler(), (std::vector<bool>{false, true, false, false}));
    // A change of a row's text is no click on its tick.
    liste(*f)->topLevelItem(2)->setText(0, "Yeni");
    EXPECT_EQ(isaretler(), (std::vector<bool>{false, true, false, false}));
    tikla(*f, "ButtonKaydet");
    // Only row 1 is ticked, and row 2 is saved with its new description.
    EXPECT_EQ(okuBayt(ayar()), "[def]/r/a.mlf|A\r\n/r/b.mlf|Yeni\r\n/r/c.mlf|C\r\n[*]PRINTER=\r\n[*]COPY=1\r\n");
}

TEST_F(RaporSecFixture, TwoDefRowsSavedUntouchedStayTwoAndTheFirstIsRead) {
    ayarYaz("[def]/r/a.mlf|A\r\n[def]/r/b.mlf|B\r\n");
    auto f = ac();
    tikla(*f, "ButtonKaydet");
    EXPECT_EQ(okuBayt(ayar()), "[def]/r/a.mlf|A\r\n[def]/r/b.mlf|B\r\n[*]PRINTER=\r\n[*]COPY=1\r\n");
    // Two "[def]" rows survive an untouched save, and reading takes the first of them.
    EXPECT_EQ(rapor_.GetReportFile(ayar(), kVarsayilan, false), "/r/a.mlf");
}

TEST_F(RaporSecFixture, KapatAndEscCloseWithoutSaving) {
    const QByteArray once = "[def]/r/a.mlf|A\r\n[*]PRINTER=\r\n[*]COPY=1\r\n";
    ayarYaz(once);
    // Each pass opens a fresh dialog and ticks row zero, a change that must not reach the file.
    for (const bool esc : {false, true}) {
        auto f = ac();
        isaretle(*f, 0, true);
        if (esc) {
            // The Escape key press is sent straight to the dialog widget.
            QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(f.get(), &e);
        } else {
            tikla(*f, "ButtonKapat");
        }
        EXPECT_FALSE(f->isVisible()) << esc;
        EXPECT_EQ(okuBayt(ayar()), once) << esc;
    }
}

TEST_F(RaporSecFixture, KaldirRemovesTheSelectedRowButNeverRowZero) {
    ayarYaz("/r/a.mlf|A\r\n/r/b.mlf|B\r\n");
    auto f = ac();
    sec(*f, 0);
    // Row zero cannot be removed: zero plus the two file rows stay.
    tikla(*f, "ButtonKaldir");
    EXPECT_EQ(satirlar(*f).size(), 3u);
    sec(*f, 1);
    tikla(*f, "ButtonKaldir");
    tikla(*f, "ButtonKaydet");
    // Row zero is ticked because the file had no "[def]" row, so no row is marked.
    EXPECT_EQ(okuBayt(ayar()), "/r/b.mlf|B\r\n[*]PRINTER=\r\n[*]COPY=1\r\n");
}

TEST_F(RaporSecFixture, AciklamaEditsTheDescriptionOfRowsAfterRowZero) {
    ayarYaz("/r/a.mlf|A\r\n");
    auto f = ac();
    QString soru;
    // Row 0 has no description to edit: no box opens.
    {
        // A count of 0 shows that no input box opened for row zero.
        ModalCevap<QInputDialog> cevap([](QInputDialog* d) { d->reject(); });
        sec(*f, 0);
        tikla(*f, "ButtonAciklama");
        EXPECT_EQ(cevap.sayi, 0);
    }
    {
        ModalCevap<QInputDialog> cevap([&](QInputDialog* d) {
            soru = d->labelText();
            // The box starts with the row's current description.
            EXPECT_EQ(d->textValue(), "A");
            d->setTextValue(QStringLiteral("Çıkış fişi"));
            d->accept();
        });
        sec(*f, 1);
        tikla(*f, "ButtonAciklama");
        EXPECT_EQ(cevap.sayi, 1);
    }
    EXPECT_EQ(soru, "Aciklama");
    // Text the file's code page cannot hold is refused, the old one kept.
    {
        // Counts the message boxes; exactly one tells of the refusal. Row 1 is still selected from
        // the block before.
        ui::ScriptedResponder kutular;
        ModalCevap<QInputDialog> cevap([](QInputDialog* d) {
            d->setTextValue(QStringLiteral("Чек"));
            d->accept();
        });
        tikla(*f, "ButtonAciklama");
        EXPECT_EQ(kutular.count(), 1);
    }
    tikla(*f, "ButtonKaydet");
    // The saved description is the accepted one, not the refused text, in the file's byte encoding
    // rather than UTF-8.
    EXPECT_EQ(okuBayt(ayar()), "/r/a.mlf|\xc7\xfdk\xfd\xfe fi\xfei\r\n[*]PRINTER=\r\n[*]COPY=1\r\n");
}

TEST_F(RaporSecFixture, EkleAddsTheChosenLayoutFile) {
    const QString yeni = klasor_.file("Yeni Liste.mlf");
    // The chosen file is made to exist before the dialog selects it.
    yazBayt(yeni, "TPF0");
    auto f = ac();
    ModalCevap<QFileDialog> cevap([&](QFileDialog* d) {
        EXPECT_EQ(d->nameFilters(), QStringList{"Mordaven Rapor Dosyasi (*.mlf)"});
        EXPECT_EQ(d->defaultSuffix(), "mlf");
        d->selectFile(yeni);
        static_cast<QDialog*>(d)->accept();
    });
    tikla(*f, "ButtonEkle");
    EXPECT_EQ(cevap.sayi, 1);
    // The added row goes last, with no description and no tick.
    EXPECT_EQ(satirlar(*f).back(), (Satir{"", yeni, false}));
}

TEST_F(RaporSecFixture, TasarlaOpensTheSelectedLayoutYeniTasarimANewOne) {
    ayarYaz("[def]/r/a.mlf|A\r\n");
    auto f = ac();
    // On opening, the selected row is the ticked a.mlf; then row zero gives the default, and Yeni
    // Tasarim passes an empty path.
    tikla(*f, "ButtonTasarla");   // the ticked row is selected
    sec(*f, 0);
    tikla(*f, "ButtonTasarla");
    tikla(*f, "ButtonYeniTasarim");
    EXPECT_EQ(tasarimci_->dosyalar, (QStringList{"/r/a.mlf", kVarsayilan, ""}));
}

TEST_F(RaporSecFixture, AFailedSaveIsToldKeepsTheOldFileAndTheDialogOpen) {
    const QByteArray once = "[def]/r/a.mlf|A\r\n[*]PRINTER=\r\n[*]COPY=1\r\n";
    ayarYaz(once);
    auto f = ac();
    // About forty bytes per row times 100 rows makes the content far larger than the 1024-byte
    // limit below.
    for (int i = 0; i < 100; ++i) {
        auto* it = new QTreeWidgetItem(liste(*f));
        it->setText(0, "Rapor");
        it->setText(1, QStringLiteral("/uzun/bir/klasor/yolu/rapor%1.mlf").arg(i));
    }
    ui::ScriptedResponder kutular;
    {
        // The limit ends with this block, so the old file is read back without it.
        testsupport::FileSizeLimit sinir(1024);
        ASSERT_TRUE(sinir.ok());
        tikla(*f, "ButtonKaydet");
    }
    EXPECT_EQ(kutular.count(), 1);
    EXPECT_EQ(kutular.last().icon, ui::Messages::Icon::Error);
    EXPECT_TRUE(f->isVisible());
    // The failed save leaves the file's earlier bytes as they were.
    EXPECT_EQ(okuBayt(ayar()), once);
}

TEST_F(RaporSecFixture, ChooseModeShowsTamamInsteadOfTheSettings) {
    auto f = std::make_unique<TRaporSecF>();
    f->SettingsFile = ayar();
    f->DefaultLayout = kVarsayilan;
    f->Rapor = &rapor_;
    f->SelectedLayout = "onceki";
    // SecimModu is called before show(); it clears the layout chosen earlier.
    f->SecimModu();
    f->show();
    EXPECT_TRUE(f->SelectedLayout.isEmpty());
    EXPECT_EQ(f->findChild<QWidget*>("MvFormHeader1")->property("Title").toString(), "Rapor Seciniz");
    EXPECT_FALSE(f->findChild<QWidget*>("PanelAyarlar")->isVisible());
    auto* tamam = f->findChild<QPushButton*>("ButtonTamam");
    EXPECT_TRUE(tamam->isVisible());
    EXPECT_TRUE(tamam->isDefault());
    tikla(*f, "ButtonTamam");
    // With no settings file only row zero exists, so Tamam picks the default layout.
    EXPECT_EQ(f->SelectedLayout, kVarsayilan);
}

} // namespace
