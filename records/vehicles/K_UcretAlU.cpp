/*
 * Takes a fee for a vehicle in one of two modes. Normally Tamam sends a hand-typed entry request
 * to the main window's vehicle engine, either back-dated by the typed hours and minutes or
 * carrying the typed fee, and the dialog closes only once the engine was busy or wrote the entry.
 * With HemenCikis set, HemenCikisHazirla fills the boxes, showEvent disables all but the
 * description, and Tamam writes a closed, cash-paid movement through KapaliHareketYaz. Duration
 * and fee exclude each other: a user edit of one sets the other to 0, except while dolduruluyor_
 * marks a fill by code.
 */
#include "records/vehicles/K_UcretAlU.h"
#include "components/ParaKutusu.h"

#include "components/TamamVazgecSatiri.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "records/KayitPenceresiU.h"
#include "vehicleflow/AracIslemU.h"
#include "platform/text/Turkish.h"
#include "platform/ui/SilentAbort.h"
#include "records/vehicles/HareketYazimU.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// An empty box counts as 0; text that is not an integer also gives 0, which is what QString::toInt
// returns on failure.
int tamOku(const QLineEdit* e) { return e->text().trimmed().isEmpty() ? 0 : e->text().trimmed().toInt(); }

} // namespace

TK_UcretAlF::TK_UcretAlF(TKayitPenceresi& AnaPencere, QWidget* Ust) : QDialog(Ust), pencere_(AnaPencere) {
    setObjectName(QStringLiteral("K_UcretAlF"));
    setWindowTitle(AnaPencere.Pencere()->windowTitle());
    auto* g = new QGridLayout(this);
    auto satir = [this, g](int r, const QString& baslik, const QString& ad) {
        g->addWidget(new QLabel(baslik, this), r, 0);
        auto* e = new QLineEdit(this);
        e->setObjectName(ad);
        g->addWidget(e, r, 1);
        return e;
    };
    Saat = satir(0, QStringLiteral("Saat"), QStringLiteral("Saat"));
    Dakika = satir(1, QStringLiteral("Dakika"), QStringLiteral("Dakika"));
    Ucret = satir(2, QStringLiteral("Ücret"), QStringLiteral("Ucret"));
    Plaka = satir(3, QStringLiteral("Plaka"), QStringLiteral("Plaka"));
    Aciklama = satir(4, QStringLiteral("Açıklama"), QStringLiteral("Aciklama"));
    Saat->setValidator(new QIntValidator(0, 100000, Saat));
    Dakika->setValidator(new QIntValidator(0, 100000, Dakika));
    Ucret->setAlignment(Qt::AlignRight);
    ParaKutusu(Ucret);
    const TTamamVazgec alt = TamamVazgecSatiri(this);
    ButtonTamam = alt.Tamam;
    ButtonVazgec = alt.Vazgec;
    g->addLayout(alt.Satir, 5, 0, 1, 2);
    connect(ButtonTamam, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { TamamClick(); }); });

    // Hours and minutes or an amount: typing one clears the other.
    auto sureYazildi = [this] {
        if (!dolduruluyor_)
            Ucret->setText(QStringLiteral("0"));
    };
    connect(Saat, &QLineEdit::textEdited, this, sureYazildi);
    connect(Dakika, &QLineEdit::textEdited, this, sureYazildi);
    connect(Ucret, &QLineEdit::textEdited, this, [this] {
        if (dolduruluyor_)
            return;
        Saat->setText(QStringLiteral("0"));
        Dakika->setText(QStringLiteral("0"));
    });
}

void TK_UcretAlF::HemenCikisHazirla(const QString& PlakaMetni, const QString& AciklamaMetni, double Tutar) {
    dolduruluyor_ = true;
    // The guard clears dolduruluyor_ on every way out of this method, so later user edits
    // cross-clear again.
    auto bitir = qScopeGuard([this] { dolduruluyor_ = false; });
    HemenCikis = true;
    Saat->setText(QStringLiteral("0"));
    Dakika->setText(QStringLiteral("0"));
    Ucret->setText(text::formatNumber(Tutar, OndalikBasamak, false));
    Plaka->setText(PlakaMetni);
    Aciklama->setText(AciklamaMetni);
}

void TK_UcretAlF::PlakaKilitle(const QString& PlakaMetni) {
    Plaka->setText(PlakaMetni);
    Plaka->setReadOnly(true);
    Plaka->setEnabled(false);
    plakaKilitli_ = true;
}

void TK_UcretAlF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // In the immediately-paid mode all four boxes are disabled and only the description can
    // change; otherwise only a locked plate stays disabled.
    for (QLineEdit* k : {Saat, Dakika, Ucret, Plaka})
        k->setEnabled(!HemenCikis && !(k == Plaka && plakaKilitli_));
    (HemenCikis ? Aciklama : Saat)->setFocus();
}

void TK_UcretAlF::TamamClick() {
    const int saat = tamOku(Saat);
    const int dakika = tamOku(Dakika);
    const double tutar = TutarAl(Ucret);
    // The condition holds only when none of hours, minutes and fee is above 0; any one of them
    // above 0 is enough to pass.
    KosulluHata(saat <= 0 && dakika <= 0 && tutar <= 0,
                QStringLiteral("Lütfen saat, dakika veya ücret girişi yapınız."), 1, Saat);
    KosulluHata(Plaka->text().trimmed().isEmpty(), QStringLiteral("Plakayı giriniz"), 1, Plaka);

    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    if (HemenCikis) {
        // A movement paid and closed at once: it goes to the cash book and
        // the plate's balance as a cash payment of the amount.
        KapaliHareketYaz(h, {{"EKUCRET", tutar},
                             {"ODENEN", tutar},
                             {"TOPLAMUCRET", tutar},
                             {"ODEMETURU", 0},
                             {"TUTARTURU", QStringLiteral("2")},
                             {"ACIKLA", Aciklama->text()},
                             {"PLAKA", TurkceBuyukYaz(Plaka->text().trimmed())}});
        accept();
        return;
    }

    // The exit this fee was typed for gave way to another car while the
    // window was open: the fee belongs to no car on screen.
    if (HalaEkranda && !HalaEkranda()) {
        MesajGoster(QStringLiteral("Ücret alınan aracın çıkışı ekrandan kalktı (çıkışta başka bir araç okundu). "
                                   "Ücret kaydedilmedi."),
                    1);
        reject();
        return;
    }
    TAracIstegi istek;
    istek.Tur = TAracIstekTuru::ElleGiris;
    istek.Plaka = Plaka->text();
    istek.Aciklama = Aciklama->text();
    istek.UcretKodu = pencere_.SeciliUcretKodu();
    // A fee above 0 wins over any hours and minutes: the entry is stamped with the current time
    // and carries the fee as EkUcret.
    if (tutar > 0) {
        istek.GirisZamani = ProgramZamani;
        istek.EkUcret = tutar;
    } else {
        // Otherwise the entry is moved back by the typed time: for example, 1 hour 30 minutes
        // gives 60 × (60 + 30) = 5400 seconds before ProgramZamani.
        istek.GirisZamani = ProgramZamani.addSecs(-60LL * (static_cast<qint64>(saat) * 60 + dakika));
    }
    // Read before Islem so it tells whether an exit was already running. If so, the dialog closes
    // at once; otherwise it closes only when ElleGirisYazildi reports the entry written, and stays
    // open when it does not.
    const bool sirada = pencere_.AracMotoru()->Suruyor();
    pencere_.AracMotoru()->Islem(istek);
    // Behind an exit in progress the entry runs when that one ends.
    if (sirada || pencere_.AracMotoru()->ElleGirisYazildi())
        accept();
}
