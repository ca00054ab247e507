/*
 * Shows the expired-subscription warning and its four choices. The constructor records the
 * movement key from the movement dataset's current row and the plate from the main window's plate
 * box. The action handlers then work only from these two recorded values, not from whatever the
 * dataset or the box show when they are clicked. The card button finds the subscriber by that
 * plate. The subscriber-exit button checks the subscription again and writes the exit to that
 * movement. The normal-exit button puts the movement dataset back on it before opening the payment
 * screen.
 */
#include "records/subscribers/AboneUyariU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/OturumU.h"
#include "records/KayitPenceresiU.h"
#include "records/payment/K_OdemeU.h"
#include "platform/db/Statement.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/SilentAbort.h"
#include "records/subscribers/K_AboneU.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TAboneUyariF* AboneUyariF = nullptr;

namespace {
// Formats a key as text with no decimals, the form HareketSorgula is given here; for example
// 1234.0 becomes "1234".
QString anahtarMetni(double Kod) { return QString::number(Kod, 'f', 0); }
} // namespace

TAboneUyariF::TAboneUyariF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAboneUyariF"));
    setWindowTitle(QStringLiteral("Uyarı"));
    auto* duzen = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Bu abonenin abonelik süresi dolmuş."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont yazi = Label1->font();
    yazi.setBold(true);
    yazi.setPointSize(yazi.pointSize() + 3);
    Label1->setFont(yazi);
    Label1->setAlignment(Qt::AlignCenter);
    duzen->addWidget(Label1);
    auto* dugmeler = new QGridLayout;
    auto dugme = [&](const char* Ad, const QString& Metin, int Satir, int Sutun) {
        auto* b = new QPushButton(Metin, this);
        b->setObjectName(QString::fromLatin1(Ad));
        // Auto-default is off, so focusing a button does not make Enter press it.
        b->setAutoDefault(false);
        b->setMinimumHeight(34);
        dugmeler->addWidget(b, Satir, Sutun);
        return b;
    };
    Button1 = dugme("Button1", QStringLiteral("Abone Kartını Aç"), 0, 0);
    Button2 = dugme("Button2", QStringLiteral("Abone Çıkış İşlemi Yap"), 0, 1);
    Button3 = dugme("Button3", QStringLiteral("Normal Çıkış İşlemi Yap"), 1, 0);
    Button4 = dugme("Button4", QStringLiteral("Kapat"), 1, 1);
    duzen->addLayout(dugmeler);
    connect(Button1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button3Click(); }); });
    // Kapat only rejects: nothing is written and the movement is left as it was.
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);

    // The vehicle this warning is about: the movement the exit stands on
    // and the plate in the plate box, now.
    db::DataSet& h = D_Genel->Hareket_Ds;
    // hareketKodu_ stays 0 when the dataset is closed or empty. Button2 then writes no exit, and
    // Button3 leaves the dataset where it is.
    if (h.active() && !h.isEmpty())
        hareketKodu_ = h.fieldByName(QStringLiteral("BLHRKKODU")).asFloat();
    if (KayitPenceresi)
        plaka_ = KayitPenceresi->GirilenPlaka();
    // The plate typed in the box takes precedence; the movement's own plate is used only when the
    // box is blank.
    if (plaka_.trimmed().isEmpty() && h.active() && !h.isEmpty())
        plaka_ = h.fieldByName(QStringLiteral("PLAKA")).asString();
}

void TAboneUyariF::Button1Click() {
    TD_Genel& v = *D_Genel;
    // Abone_Ds is refreshed, or opened, so that locate below also finds a subscriber added since
    // it was last read.
    if (v.Abone_Ds.active())
        v.Abone_Ds.refresh();
    else
        v.Abone_Ds.open();
    QVariant kod;
    {
        db::Statement q(v.Vandrel_DB, &v.Vandrel_Tr);
        // Matches either the subscriber's own plate or a plate of a vehicle (ARAC) joined to it;
        // the first row fetched supplies the key.
        q.prepare(QStringLiteral("SELECT ABONE.BLABONEKODU, ABONE.PLAKA, ARAC.PLAKA FROM ABONE\n"
                                 "LEFT JOIN ARAC ON (ARAC.BLABONEKODU=ABONE.BLABONEKODU)\n"
                                 "WHERE UPPER(ABONE.PLAKA)=:PLAKA OR UPPER(ARAC.PLAKA)=:PLAKA"));
        // the plate as typed, in the upper case the plates are kept in
        q.setParam(QStringLiteral("PLAKA"), TurkceBuyukYaz(plaka_.trimmed()));
        q.execute();
        if (q.fetch())
            kod = q.value(0);
        q.close();
    }
    // A missing row, a NULL key, or a key that the refreshed Abone_Ds cannot locate all end in the
    // same message, and the card is not opened.
    if (kod.isNull() || !kod.isValid() ||
        !v.Abone_Ds.locate(QStringLiteral("BLABONEKODU"), kod.toDouble())) {
        MesajGoster(QStringLiteral("Abone kartı bulunamadı"), MesajTipi);
        return;
    }
    // locate has already left Abone_Ds on this subscriber when the card opens.
    FormAcGoster(K_AboneF, true);
}

void TAboneUyariF::Button2Click() {
    if (!KayitPenceresi)
        return;
    TKayitPenceresi& f = *KayitPenceresi;
    double kalan = 0;
    // AboneKontrol returns a state for the plate and fills kalan. Only 2 lets the exit go on; 0
    // shows a message, and any other value returns with no message.
    const int durum = f.AboneKontrol(plaka_, kalan);
    if (durum != 2) {
        if (durum == 0)
            MesajGoster(QStringLiteral("Abonelik süresi bitmiş"), MesajTipi);
        return;
    }
    // The subscriber panel is shown with kalan before any exit is written.
    f.AbonePaneliGoster(kalan);

    // The movement this warning was opened for, by its key, and only while
    // the vehicle is still inside.
    TD_Genel& v = *D_Genel;
    // When no movement was recorded, or IcerdekiCikisiYaz writes nothing, the vehicle is treated
    // as already out. The movement is still looked up and the plate box cleared, and the warning
    // closes.
    if (hareketKodu_ <= 0 ||
        !v.IcerdekiCikisiYaz(hareketKodu_, ProgramTarihi, ProgramSaati, {{QStringLiteral("ODEMETURU"), -1}})) {
        MesajGoster(QStringLiteral("Bu araç zaten çıkış yapmış."), MesajTipi);
        f.HareketSorgula(QStringLiteral("BLHRKKODU"), anahtarMetni(hareketKodu_));
        f.PlakaKutusuTemizle();
        accept();
        return;
    }
    // The barrier is signalled only after the exit has been written to the movement. The movement
    // dataset is then queried back to this movement by its key, because the receipt below is
    // printed from Hareket_Ds.
    f.BariyerSinyali(2);
    f.HareketSorgula(QStringLiteral("BLHRKKODU"), anahtarMetni(hareketKodu_));
    f.PlakaKutusuTemizle();

    // Without the MAKBUZYAZABONE setting no receipt is printed and the warning closes.
    if (!ProgramOturumu().AyarAcik(QStringLiteral("MAKBUZYAZABONE"))) {
        accept();
        return;
    }
    // Any non-zero MAKBUZYAZTIP prints through FisYazdir; only 0 goes through the layout files
    // below.
    if (ProgramOturumu().AyarSayi(QStringLiteral("MAKBUZYAZTIP")) != 0) {
        f.FisYazdir(v.Hareket_Ds, QStringLiteral("O"));
        accept();
        return;
    }
    // A layout choice the user cancelled leaves the warning open.
    if (f.TasarimYazdir(QStringLiteral("makbuzayar.ini"), QStringLiteral("makbuz.mlf"), v.Hareket_Ds))
        accept();
}

// Writes no exit itself. It makes the recorded movement current again, opens the payment screen,
// and closes the warning when that call returns.
void TAboneUyariF::Button3Click() {
    // The payment screen works on the movement dataset's row: put it back
    // on this vehicle first.
    if (RaporServisi && hareketKodu_ > 0)
        RaporServisi->HareketSorgula(QStringLiteral("BLHRKKODU"), anahtarMetni(hareketKodu_));
    OdemeEkraniGoster(false, QString());
    accept();
}
