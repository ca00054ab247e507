/*
 * The tow-truck search and the police team search, both built on the shared search form. Each
 * constructor names the form, hands the base form its dataset, tables, key column, select and
 * where lines and searchable columns through AramaAyarla, then adds the grid columns. KosulOlustur
 * turns the user's text into a LIKE condition with a named parameter. When a row is chosen,
 * SonucYaz records the truck's key and moves any open card's dataset to that row.
 */
#include "records/accounts/A_CekiciU.h"

#include "components/MVFormHeader.h"
#include "platform/db/Statement.h"
#include "components/MVRXDBGrid.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "records/staff/A_PersonelAramaU.h"

TA_CekiciF* A_CekiciF = nullptr;
TA_EkipF* A_EkipF = nullptr;

namespace {

// Sets the object name, the window title and the header caption together, so the three always
// match.
void baslikVer(TAramaTabanF& f, const char* ad, const QString& baslik) {
    f.setObjectName(QString::fromLatin1(ad));
    f.setWindowTitle(baslik);
    f.MVFormHeader1->SetTitle(baslik);
}

// Moves an open card's dataset to the key.
void kartiKonumla(const char* kart, db::DataSet& ds, const char* alan, const QVariant& kod) {
    // Only moves the dataset when D_Genel reports the named card open and the dataset is active; a
    // closed card's dataset is left where it is.
    if (D_Genel->AcikKart(QString::fromLatin1(kart)) && ds.active())
        ds.locate(QString::fromLatin1(alan), kod);
}

} // namespace

TA_CekiciF::TA_CekiciF(QWidget* parent) : TAramaTabanF(parent) {
    baslikVer(*this, "A_CekiciF", QStringLiteral("Çekiçi Arama"));
    EnterSecer = true;
    // The where line joins each truck to its firm, so a firm column such as B.FIRMA can be
    // searched and shown beside the truck columns.
    AramaAyarla(D_Genel->Cekici_Q, QStringLiteral("CEKICI A, CEKICI_FIRMA B"), QStringLiteral("A.BLCKKODU"),
                {QStringLiteral("select A.*,B.* from CEKICI A, CEKICI_FIRMA B"),
                 QStringLiteral("Where B.BLCFKODU=A.BLCFKODU")},
                {{QStringLiteral("Plaka"), QStringLiteral("A.PLAKA")},
                 {QStringLiteral("Şoför"), QStringLiteral("A.SOFOR")},
                 {QStringLiteral("Firma"), QStringLiteral("B.FIRMA")},
                 {QStringLiteral("Araç Tanım"), QStringLiteral("A.ARACTANIM")},
                 {QStringLiteral("Marka"), QStringLiteral("A.MARKA")}},
                1);
    DBGrid1->addColumn(QStringLiteral("FIRMA"), QStringLiteral("Firma"), 150);
    DBGrid1->addColumn(QStringLiteral("ARACTANIM"), QStringLiteral("Araç Tanım"), 120);
    DBGrid1->addColumn(QStringLiteral("PLAKA"), QStringLiteral("Plaka"), 90);
    DBGrid1->addColumn(QStringLiteral("SOFOR"), QStringLiteral("Şoför"), 130);
    DBGrid1->addColumn(QStringLiteral("MARKA"), QStringLiteral("Marka"), 90);
}

// An empty text returns an empty condition, so the list is not narrowed. Otherwise the text is
// escaped by likeText and wrapped in wildcards: "34 AB" becomes the ARAMA value "%34 AB%", matched
// case as typed against the chosen column.
TAramaTabanF::AramaKosulu TA_CekiciF::KosulOlustur(const QString& Alan, const QString& Metin) const {
    if (Metin.isEmpty())
        return {};
    return {QStringLiteral("AND %1 LIKE ").arg(Alan) + db::textParam(QStringLiteral("ARAMA")) +
                QLatin1String(db::kLikeEscape),
            QStringLiteral("ARAMA"), QStringLiteral("%") + db::likeText(Metin) + QStringLiteral("%")};
}

void TA_CekiciF::showEvent(QShowEvent* e) {
    TAramaTabanF::showEvent(e);
    // Reset on every showing, so a key left from an earlier search is not read as this search's
    // choice.
    AramaSecilenKod = -1;
}

void TA_CekiciF::SonucYaz() {
    db::DataSet& q = *VeriSeti();
    // The key is stored first. The firm is then located before the truck because on the tow card
    // the trucks are the details of the firm, so the truck row is sought once its firm is current.
    AramaSecilenKod = q.fieldByName(QStringLiteral("BLCKKODU")).asInteger();
    kartiKonumla("TK_CekiciF", D_Genel->Firma_Ds, "BLCFKODU", q.fieldByName(QStringLiteral("BLCFKODU")).value());
    kartiKonumla("TK_CekiciF", D_Genel->Cekici_Ds, "BLCKKODU", q.fieldByName(QStringLiteral("BLCKKODU")).value());
}

// 0 marks a search left with nothing chosen, as distinct from -1 while the form is still open.
void TA_CekiciF::SonucTemizle() { AramaSecilenKod = 0; }

TA_EkipF::TA_EkipF(QWidget* parent) : TAramaTabanF(parent) {
    baslikVer(*this, "A_EkipF", QStringLiteral("Ekip Arama"));
    EnterSecer = true;
    AramaAyarla(D_Genel->Ekip_Q, QStringLiteral("TRAFIKEKIP"), QStringLiteral("BLEKKODU"),
                {QStringLiteral("select * from  TRAFIKEKIP"), QStringLiteral("Where BLEKKODU > '-1'")},
                {{QStringLiteral("Ekip Tanım"), QStringLiteral("EKIPTANIM")},
                 {QStringLiteral("Karakol / Şube"), QStringLiteral("KARAKOL")},
                 {QStringLiteral("Ekip Amirinin Adı"), QStringLiteral("AADI")},
                 {QStringLiteral("Adresi"), QStringLiteral("ADRES")},
                 {QStringLiteral("Tel 1"), QStringLiteral("K_TEL1")}},
                1);
    DBGrid1->addColumn(QStringLiteral("EKIPTANIM"), QStringLiteral("Ekip Tanım"), 150);
    DBGrid1->addColumn(QStringLiteral("KARAKOL"), QStringLiteral("Karakol / Şube"), 130);
    DBGrid1->addColumn(QStringLiteral("AADI"), QStringLiteral("Ekip Amirinin Adı"), 120);
    DBGrid1->addColumn(QStringLiteral("K_TEL1"), QStringLiteral("Tel 1"), 90);
}

// Added even for an empty text: a team whose searched column is empty is
// not listed.
TAramaTabanF::AramaKosulu TA_EkipF::KosulOlustur(const QString& Alan, const QString& Metin) const {
    // Case-insensitive unlike the truck search: the text is trimmed and upper-cased with the
    // Turkish rules and the column is compared through UPPER, so "  merkez " gives the value
    // "%MERKEZ%". An empty text gives "%%".
    return {QStringLiteral("AND UPPER(%1) LIKE ").arg(Alan) + db::textParam(QStringLiteral("ARAMA")) +
                QLatin1String(db::kLikeEscape),
            QStringLiteral("ARAMA"), QStringLiteral("%") + db::likeText(TurkceBuyukYaz(Metin.trimmed())) +
                                         QStringLiteral("%")};
}

void TA_EkipF::SonucYaz() {
    // No key is kept for a team; only the open police card is moved, which is why SonucTemizle
    // does nothing.
    kartiKonumla("TK_PolisF", D_Genel->Polis_Ds, "BLEKKODU", VeriSeti()->fieldByName(QStringLiteral("BLEKKODU")).value());
}
