/*
 * The dialog that writes one note file, either a new note (empty file name) or an existing one.
 * The constructor builds the form with today at 08:00, alarm off and shown. For an existing file
 * it then fills the controls and bilgi_ from the file. KaydetClick checks the hour and minute and
 * lays the controls over the file's current lines. It accepts only after a successful write, so
 * callers read Dosya() and Bilgi() after an Accepted result.
 */
#include "components/MvNot2U.h"

#include "components/MVFormHeader.h"
#include "data/Genel.h"
#include "platform/ui/SilentAbort.h"
#include "data/GenelForm.h"
#include "platform/sys/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TMvNot2F::TMvNot2F(const QString& Dizin, const QString& Dosya, QWidget* parent)
    : QDialog(parent), dizin_(Dizin), dosya_(Dosya), yeni_(Dosya.isEmpty()) {
    setObjectName(QStringLiteral("MvNot2F"));
    if (QWidget* ana = AnaPencere())
        setWindowTitle(ana->windowTitle());
    auto* ana = new QVBoxLayout(this);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Not Kayıt"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    ana->addWidget(MVFormHeader1);
    auto* form = new QFormLayout;
    DateEdit1 = new QDateEdit(sys::Clock::currentDateTime().date());
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setCalendarPopup(true);
    DateEdit1->setDisplayFormat(QStringLiteral("d MMMM yyyy dddd"));
    DateEdit1->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    form->addRow(QStringLiteral("Tarih"), DateEdit1);
    auto* saat = new QHBoxLayout;
    ComboSaat1 = new QComboBox;
    ComboSaat1->setObjectName(QStringLiteral("ComboSaat1"));
    // Hours start at 08 and wrap: i = 0 gives "08", i = 15 gives "23", i = 16 gives "00". Zero
    // padding matches the two-digit D_SAAT1 text.
    for (int i = 0; i < 24; ++i)
        ComboSaat1->addItem(QStringLiteral("%1").arg((i + 8) % 24, 2, 10, QLatin1Char('0')));
    ComboSaat2 = new QComboBox;
    ComboSaat2->setObjectName(QStringLiteral("ComboSaat2"));
    // Twelve minute entries in five-minute steps, "00" to "55"; a stored minute off those steps
    // has no entry.
    for (int i = 0; i < 60; i += 5)
        ComboSaat2->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    saat->addWidget(ComboSaat1);
    saat->addWidget(new QLabel(QStringLiteral(":")));
    saat->addWidget(ComboSaat2);
    saat->addStretch(1);
    form->addRow(QStringLiteral("Saat"), saat);
    auto* kutular = new QHBoxLayout;
    CheckAlarm = new QCheckBox(QStringLiteral("Alarm"));
    CheckAlarm->setObjectName(QStringLiteral("CheckAlarm"));
    CheckGoster = new QCheckBox(QStringLiteral("Görünsün"));
    CheckGoster->setObjectName(QStringLiteral("CheckGoster"));
    CheckGoster->setChecked(true);
    kutular->addWidget(CheckAlarm);
    kutular->addWidget(CheckGoster);
    kutular->addStretch(1);
    form->addRow(QString(), kutular);
    ana->addLayout(form);
    MemoNot = new QPlainTextEdit;
    MemoNot->setObjectName(QStringLiteral("MemoNot"));
    ana->addWidget(MemoNot, 1);
    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    ButtonVazgec = new QPushButton(QStringLiteral("Vazgeç"));
    ButtonVazgec->setObjectName(QStringLiteral("ButtonVazgec"));
    ButtonKaydet = new QPushButton(QStringLiteral("Kaydet"));
    ButtonKaydet->setObjectName(QStringLiteral("ButtonKaydet"));
    // With neither button auto-default, Enter presses neither; saving is by the button or F2.
    for (QPushButton* b : {ButtonVazgec, ButtonKaydet})
        b->setAutoDefault(false);
    alt->addWidget(ButtonVazgec);
    alt->addWidget(ButtonKaydet);
    ana->addLayout(alt);
    resize(420, 360);
    connect(ButtonVazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonKaydet, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { KaydetClick(); }); });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // F2 clicks the button, so it takes the same guarded KaydetClick path.
    connect(f2, &QShortcut::activated, ButtonKaydet, &QPushButton::click);

    // Set by text so the defaults match the padded entries.
    ComboSaat1->setCurrentText(QStringLiteral("08"));
    ComboSaat2->setCurrentText(QStringLiteral("00"));
    // A new note is always written as shown, so its Görünsün box is hidden.
    if (yeni_) {
        CheckGoster->hide();
        return;
    }
    // An unreadable file leaves the defaults in the controls and bilgi_ at its default.
    if (const auto s = notlar::DosyaOku(dosya_)) {
        const TNotBilgisi b = notlar::Oku(*s);
        if (b.Tarih)
            DateEdit1->setDate(*b.Tarih);
        // The combos match the stored text, not Saat and Dakika: a stored "8" or minute "07" finds
        // no entry, leaving the combo at index -1, and KaydetClick then refuses until a value is
        // picked.
        ComboSaat1->setCurrentIndex(ComboSaat1->findText(notlar::Deger(*s, QStringLiteral("D_SAAT1")).trimmed()));
        ComboSaat2->setCurrentIndex(ComboSaat2->findText(notlar::Deger(*s, QStringLiteral("D_SAAT2")).trimmed()));
        CheckAlarm->setChecked(b.Alarm);
        CheckGoster->setChecked(b.Goster);
        MemoNot->setPlainText(b.Not);
        bilgi_ = b;
    }
}

void TMvNot2F::KaydetClick() {
    // An index of -1 arises only from a stored hour or minute the lists do not hold.
    if (ComboSaat1->currentIndex() < 0 || ComboSaat2->currentIndex() < 0) {
        MesajKutusu(QStringLiteral("Gecersiz saat girdiniz."), QStringLiteral("Bilgi"), MB_OK + MB_ICONINFORMATION);
        return;
    }
    notlar::Satirlar s;
    // A new note gets its file name only now, so a cancelled dialog writes nothing, and starts
    // from no lines. An existing note rereads its file so keys changed since the dialog opened,
    // such as D_ALARM or the position, are kept.
    if (yeni_) {
        dosya_ = YeniNotDosyasi(dizin_);
        bilgi_ = TNotBilgisi{};
    } else if (const auto eski = notlar::DosyaOku(dosya_)) {
        s = *eski;
        bilgi_ = notlar::Oku(s);
    } else {
        // The file has gone: the dialog stays open and nothing is written.
        NotDosyasiYokMesaji();
        return;
    }
    bilgi_.Tarih = DateEdit1->date();
    bilgi_.Saat = ComboSaat1->currentText().toInt();
    bilgi_.Dakika = ComboSaat2->currentText().toInt();
    // The combo texts are always two-digit numbers, so the time is valid.
    bilgi_.SaatGecerli = true;
    bilgi_.Alarm = CheckAlarm->isChecked();
    bilgi_.Not = MemoNot->toPlainText();
    bilgi_.Goster = yeni_ || CheckGoster->isChecked();
    notlar::Yaz(s, bilgi_);
    // A failed write shows a message and leaves the dialog open without accepting.
    if (!notlar::DosyaYaz(dosya_, s)) {
        BilgiMesaji(dosya_ + QStringLiteral(" yazılamadı."));
        return;
    }
    accept();
}
