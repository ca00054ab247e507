/*
 * Fits the shared search dialog to staff records. It gives the base class's radio buttons and push
 * buttons their own names, sets up a PERSONEL query with four searchable columns plus the grid's
 * columns, and keeps the picked staff key in the global AramaSecilenKod. KosulOlustur supplies one
 * parameterised condition for each search. SonucYaz stores the current row's BLPERKODU, and
 * SonucTemizle resets the key to 0. done calls SonucTemizle for every result other than Accepted,
 * so AramaSecilenKod is nonzero only after a pick.
 */
#include "records/staff/A_PersonelAramaU.h"

#include "components/MVFormHeader.h"
#include "platform/db/Statement.h"
#include "components/MVRXDBGrid.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/ui/SilentAbort.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

// Shared by every search dialog that writes it; readers check for 0 before using it.
int AramaSecilenKod = 0;

// Static, so every instance reads and writes the same file; yerlesimDosyasi returns it.
QString TA_PersonelAramaF::AyarDosyasi() { return IniDizini() + QStringLiteral("TA_PersonelAramaF_Ayar.ini"); }

TA_PersonelAramaF::TA_PersonelAramaF(QWidget* parent) : TAramaTabanF(parent) {
    setObjectName(QStringLiteral("A_PersonelAramaF"));
    setWindowTitle(QStringLiteral("Abone Ara"));
    // the staff search has no header band
    MVFormHeader1->hide();
    EnterSecer = false;
    BosListeKapatir = false;

    // These names match, in order, the four search columns given to AramaAyarla below.
    RadioAdi = RadioButtonlar[0];
    RadioSoyadi = RadioButtonlar[1];
    RadioKullaniciAdi = RadioButtonlar[2];
    RadioCepTel = RadioButtonlar[3];
    RadioAdi->setObjectName(QStringLiteral("RadioAdi"));
    RadioSoyadi->setObjectName(QStringLiteral("RadioSoyadi"));
    RadioKullaniciAdi->setObjectName(QStringLiteral("RadioKullaniciAdi"));
    RadioCepTel->setObjectName(QStringLiteral("RadioCepTel"));

    ButtonFiltrele = BtnFiltrele;
    ButtonFiltrele->setObjectName(QStringLiteral("ButtonFiltrele"));
    ButtonFiltrele->setText(QStringLiteral("Filtrele"));
    ButtonFiltrele->setShortcut(QKeySequence(Qt::Key_F2));
    ButtonTamam = BtnTamam;
    ButtonTamam->setObjectName(QStringLiteral("ButtonTamam"));
    ButtonVazgec = BtnVazgec;
    ButtonVazgec->setObjectName(QStringLiteral("ButtonVazgec"));
    ButtonVazgec->setText(QStringLiteral("Vazgec"));
    ButtonVarsayilan = BtnVarsayilan;
    ButtonVarsayilan->setObjectName(QStringLiteral("ButtonVarsayilan"));
    ButtonVarsayilan->setToolTip(QStringLiteral("Varsayilan, Yerlesim ve \r\nsiralamayi geri yukle"));

    // Without the data module the dialog is left with no query and no grid columns.
    if (!D_Genel)
        return;
    Arama_Q = std::make_unique<db::DataSet>(D_Genel->Vandrel_DB, D_Genel->Vandrel_Tr, QStringLiteral("Arama_Q"));
    // Only rows with BLPERKODU above 0 are searched.
    AramaAyarla(*Arama_Q, QStringLiteral("PERSONEL"), QStringLiteral("BLPERKODU"),
                {QStringLiteral("SELECT * FROM PERSONEL"), QStringLiteral("WHERE BLPERKODU>0")},
                {{QStringLiteral("Adi"), QStringLiteral("ADI")},
                 {QStringLiteral("Soyadi"), QStringLiteral("SOYADI")},
                 {QStringLiteral("Kullanici Adi"), QStringLiteral("USERNAME")},
                 {QStringLiteral("Cep Tel"), QStringLiteral("CEP_TEL")}},
                0);
    // The grid also shows SICIL_NO and TELEFONU, which cannot be searched.
    DBGrid1->addColumn(QStringLiteral("ADI"), QStringLiteral("Adi"), 110);
    DBGrid1->addColumn(QStringLiteral("SOYADI"), QStringLiteral("Soyadi"), 110);
    DBGrid1->addColumn(QStringLiteral("USERNAME"), QStringLiteral("Kullanici Adi"), 100);
    DBGrid1->addColumn(QStringLiteral("SICIL_NO"), QStringLiteral("Sicil No"), 70);
    DBGrid1->addColumn(QStringLiteral("CEP_TEL"), QStringLiteral("Cep Tel"), 90);
    DBGrid1->addColumn(QStringLiteral("TELEFONU"), QStringLiteral("Telefon"), 90);
}

// This body runs before Arama_Q's unique_ptr is destroyed, so the grid lets go of the query while
// the query still exists.
TA_PersonelAramaF::~TA_PersonelAramaF() {
    // the grid outlives the query it shows
    DBGrid1->setDataSet(nullptr);
}

QString TA_PersonelAramaF::yerlesimDosyasi() const { return AyarDosyasi(); }

TAramaTabanF::AramaKosulu TA_PersonelAramaF::KosulOlustur(const QString& Alan, const QString& Metin) const {
    // Empty text adds no condition, so the filter lists all rows.
    if (Metin.isEmpty())
        return {};
    // The text goes in through the parameter ARANAN and is never spliced into the SQL; for Alan
    // "ADI" the condition reads " AND UPPER(ADI) CONTAINING " followed by that parameter's text.
    return {QStringLiteral(" AND UPPER(%1) CONTAINING ").arg(Alan) + db::textParam(QStringLiteral("ARANAN")),
            QStringLiteral("ARANAN"), Metin};
}

void TA_PersonelAramaF::SonucYaz() {
    // Reads the current row of the dataset, so the grid's cursor decides which key is chosen.
    AramaSecilenKod = VeriSeti()->fieldByName(QStringLiteral("BLPERKODU")).asInteger();
}

void TA_PersonelAramaF::SonucTemizle() { AramaSecilenKod = 0; }

void TA_PersonelAramaF::EnterBasildi() {
    // With a changed text and focus in the edit, a filter that leaves one row picks it; more rows
    // keep the dialog open for a choice.
    if (AramaDegisti() && !DBGrid1->hasFocus()) {
        Filtrele();
        if (KayitSayisi() == 1)
            Sec();
        return;
    }
    Sec();
}

void TA_PersonelAramaF::keyPressEvent(QKeyEvent* e) {
    // Enter anywhere in the dialog, not only in the search edit
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Handled here and not passed on, so Enter never reaches the base handling or a default
        // button.
        ui::runGuarded([this] { EnterBasildi(); });
        return;
    }
    TAramaTabanF::keyPressEvent(e);
}

// Escape, Vazgec and closing the window all clear the result; the tooltip is hidden so that it
// does not stay on screen after the dialog.
void TA_PersonelAramaF::done(int r) {
    if (r != QDialog::Accepted)
        SonucTemizle();
    QToolTip::hideText();
    TAramaTabanF::done(r);
}
