#include "vehicleflow/AracIslemU.h"
#include "data/ParaKurallari.h"

#include "data/AnahtarUretecU.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MvGenelU.h"
#include "data/MvStorage.h"
#include "data/OturumU.h"
#include "vehicleflow/UcretHesaplaU.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/IoError.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <ibase.h>

namespace {

const QString kIslemYapilamaz = QStringLiteral("Bu numara ile işlem yapılamaz.");
const QString kTekrarGiris = QStringLiteral("Bu araç daha önce giriş yapmış\r\nTekrar giriş yapılamaz");
const QString kZatenCikmis = QStringLiteral("Bu araç zaten çıkış yapmış.");

QString metin(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asString(); }
double sayi(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asFloat(); }

QVariant ayar(const char* alan) { return TOturum::ParkAyari(alan); }
QString ayarMetni(const char* alan) { return ayar(alan).toString(); }
int ayarSayi(const char* alan) { return TOturum::ParkAyariSayi(alan); }

QString paraMetni(double tutar) { return text::formatFloat(ParaFormati, tutar); }

QString anahtarMetni(double anahtar) { return QString::number(anahtar, 'f', 0); }


// A column name from code; anything else never reaches SQL text.
QString sutunAdi(const QString& Alan) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!re.match(Alan).hasMatch())
        throw db::DbError(QStringLiteral("Geçersiz alan adı: ") + Alan);
    return Alan.toUpper();
}

// The value upper-cased by the database with the configured collation, as
// the stored values are compared.
QString buyukParametre(const QString& Ad) {
    const QString c = CollateAdi.trimmed();
    return QStringLiteral("UPPER(CAST(:%1 AS VARCHAR(250))%2)")
        .arg(Ad, c.isEmpty() ? QString() : QStringLiteral(" COLLATE ") + c);
}

// Opens a movement dataset on the vehicles inside whose column equals the
// value. The plate is looked up through the index of vehicles inside by
// plate, so the look-up never walks the plate's earlier movements.
bool iceridekiler(db::DataSet& h, const QString& Alan, const QString& Deger) {
    const QString alan = sutunAdi(Alan);
    h.close();
    if (alan == QLatin1String("PLAKA"))
        h.setSelectSql(QStringLiteral("SELECT * FROM HAREKET WHERE IIF(ARACDURUM = 'I', UPPER(PLAKA), NULL) = ") +
                       buyukParametre(QStringLiteral("DEGER")));
    else
        h.setSelectSql(QStringLiteral("SELECT * FROM HAREKET WHERE ARACDURUM='I'\nAND UPPER(") + alan + ") = " +
                       buyukParametre(QStringLiteral("DEGER")));
    h.setParam(QStringLiteral("DEGER"), Deger);
    h.open();
    return !h.isEmpty();
}

int plakaSatiri(const QString& Metin) {
    for (int i = 0; i < PlakaListesi.size(); ++i)
        if (PlakaListesi[i].compare(Metin, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Marks the line and writes the list back; a list that cannot be written
// is an error of its own (the pass must not be lost silently).
void plakaIsaretle(int Satir) {
    PlakaListesi[Satir].prepend('*');
    QByteArray veri;
    for (const QString& s : PlakaListesi)
        veri += text::toCp1254(s) + "\r\n";
    if (QString hata; !sys::writeWholeFile(QDir(ProgramKlasoru()).filePath(QStringLiteral("plakalar.txt")), veri, &hata))
        throw sys::IoError(QStringLiteral("plakalar.txt yazılamadı: ") + hata);
}

const QString kStandartDisiPlaka =
    QStringLiteral("Bu plaka standart plaka tanımlarının dışında.\r\nDevam etmek istiyor musunuz");

QString kilitMetni(int Sayac) {
    return QString::number(Sayac) + QStringLiteral(" sn içinde yeni bir giriş yapamazsınız !") +
           QStringLiteral("\r\n") + QStringLiteral("Lütfen bekleyiniz...");
}

} // namespace

TAracIslem::TAracIslem(TAracIslemArayuzu& Arayuz, const TMvStorage& IstasyonAyari, TAboneInfoRec& AboneBilgi,
                       QObject* Ust)
    : QObject(Ust), arayuz_(Arayuz), cihaz_(Arayuz), ayar_(IstasyonAyari), abone_(AboneBilgi) {}

bool TAracIslem::istasyonAcik(const char* Anahtar) const {
    return TOturum::DepoAcik(ayar_, QString::fromLatin1(Anahtar));
}

int TAracIslem::istasyonSayi(const char* Anahtar) const {
    bool ok = false;
    const int n = ayar_.ReadValue(QString::fromLatin1(Anahtar)).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// ---------------------------------------------------------------------------
// The one-at-a-time guard

void TAracIslem::Sira(std::function<void()> Is) {
    if (suruyor_) {
        bekleyenler_.push_back(std::move(Is));
        return;
    }
    {
        suruyor_ = true;
        // While a window is open for a vehicle, the turns that run meanwhile
        // hand that vehicle back as they found it.
        std::optional<TBaglam> pencereninki;
        if (pencereAcik_ > 0)
            pencereninki = baglamAl();
        auto bitir = qScopeGuard([this, &pencereninki] {
            if (pencereninki) {
                try {
                    baglamaDon(*pencereninki);
                } catch (const std::exception& e) {
                    qWarning().noquote() << "The open window's vehicle not read again:"
                                         << QString::fromLocal8Bit(e.what());
                }
            }
            suruyor_ = false;
            islemSonu();
            if (!bekleyenler_.empty()) {
                auto sonraki = std::move(bekleyenler_.front());
                bekleyenler_.pop_front();
                // The next one runs from the event loop, after this one has
                // fully returned (and its error, if any, has been shown).
                QTimer::singleShot(0, this, [this, sonraki = std::move(sonraki)]() mutable {
                    ui::runGuarded([this, &sonraki] { Sira(std::move(sonraki)); });
                });
            }
        });
        try {
            Is();
        } catch (...) {
            // A turn that failed shows no window it meant to.
            pencereler_.clear();
            throw;
        }
    }
    pencereleriGoster();
}

void TAracIslem::PencereSonra(std::function<void()> Pencere) {
    pencereler_.emplace_back(baglamAl(), std::move(Pencere));
    if (!suruyor_)
        pencereleriGoster();
}

void TAracIslem::pencereleriGoster() {
    while (!pencereler_.empty() && !suruyor_) {
        auto [baglam, pencere] = std::move(pencereler_.front());
        pencereler_.pop_front();
        ++pencereAcik_;
        const auto kapandi = qScopeGuard([this] { --pencereAcik_; });
        baglamaDon(baglam);
        pencere();
    }
}

TAracIslem::TBaglam TAracIslem::baglamAl() const {
    TBaglam b;
    b.Abone = abone_;
    b.AboneDurumu = SonAboneDurumu;
    b.Adi = AboneAdi;
    b.Soyadi = AboneSoyadi;
    b.Isyeri = AboneIsyeri;
    if (D_Genel) {
        db::DataSet& h = D_Genel->Hareket_Ds;
        if (h.active() && !h.isEmpty() && h.state() == db::DataSetState::Browse)
            b.Hareket = sayi(h, "BLHRKKODU");
    }
    return b;
}

void TAracIslem::baglamaDon(const TBaglam& B) {
    abone_ = B.Abone;
    SonAboneDurumu = B.AboneDurumu;
    AboneAdi = B.Adi;
    AboneSoyadi = B.Soyadi;
    AboneIsyeri = B.Isyeri;
    if (B.Hareket > 0 && D_Genel && D_Genel->Vandrel_DB.connected()) {
        db::DataSet& h = D_Genel->Hareket_Ds;
        if (!(h.active() && !h.isEmpty() && h.state() == db::DataSetState::Browse && sayi(h, "BLHRKKODU") == B.Hareket))
            HareketSorgula(QStringLiteral("BLHRKKODU"), anahtarMetni(B.Hareket));
    }
}

void TAracIslem::islemSonu() {
    // A busy lane may never reach the quiet moment at which the main
    // window ends the shared transactions: every so many vehicles they are
    // ended here, between two of them, so that the old record versions the
    // flow leaves behind can go.
    if (++islemSayisi_ < kIslemBitirmeAdedi)
        return;
    if (!D_Genel || !D_Genel->Vandrel_DB.connected() || QApplication::activeModalWidget() ||
        QThread::currentThread()->loopLevel() > 1)
        return;
    try {
        if (D_Genel->SessizAndaIslemleriBitir())
            islemSayisi_ = 0;
    } catch (const std::exception& e) {
        // The transactions go on as they were; the next vehicle tries again.
        qWarning().noquote() << "İşlemler sonlandırılamadı:" << QString::fromLocal8Bit(e.what());
    }
}

void TAracIslem::Islem(const TAracIstegi& Istek) {
    // The question about a typed plate's format is asked before the vehicle
    // takes its turn: while the operator answers it, the readings of the
    // plate boxes and card readers go on.
    if (!suruyor_ && (Istek.Tur == TAracIstekTuru::Plaka) && !Istek.BicimOnaylandi &&
        !Istek.Plaka.trimmed().isEmpty() && !plakaBicimiUygun(Istek.Plaka)) {
        TAracIstegi onayli = Istek;
        soruBekliyor_ = true;
        bool devam = false;
        {
            const auto bitti = qScopeGuard([this] { soruBekliyor_ = false; });
            devam = arayuz_.Sor(kStandartDisiPlaka);
        }
        if (!devam) {
            arayuz_.GirisPaneliTemizle();
            return;
        }
        onayli.BicimOnaylandi = true;
        Sira([this, onayli] { plakaIslemi(onayli); });
        return;
    }
    Sira([this, Istek] {
        if (Istek.Tur == TAracIstekTuru::MusteriTusu)
            musteriGirisi(Istek);
        else if (Istek.Tur == TAracIstekTuru::KartGiris || Istek.Tur == TAracIstekTuru::KartCikis)
            kartIslemiKorumali(Istek);
        else if (Istek.Tur == TAracIstekTuru::ElleGiris)
            elleGiris(Istek);
        else
            plakaIslemi(Istek);
    });
}

// ---------------------------------------------------------------------------
// Look-ups

bool TAracIslem::HrkLocate(const QString& Alan, const QString& Deger) {
    return iceridekiler(D_Genel->Hareket_Ds, Alan, Deger);
}

bool TAracIslem::HareketSorgula(const QString& Alan, const QString& Deger) {
    db::DataSet& h = D_Genel->Hareket_Ds;
    const QString alan = sutunAdi(Alan);
    h.close();
    if (alan == QLatin1String("BLHRKKODU")) {
        h.setSelectSql(QStringLiteral("SELECT * FROM HAREKET WHERE BLHRKKODU = :DEGER"));
        h.setParam(QStringLiteral("DEGER"), Deger.toDouble());
    } else {
        h.setSelectSql(QStringLiteral("SELECT * FROM HAREKET WHERE 1=1\nAND ") + alan + " = " +
                       buyukParametre(QStringLiteral("DEGER")));
        h.setParam(QStringLiteral("DEGER"), Deger);
    }
    h.open();
    return !h.isEmpty();
}

bool TAracIslem::AboneGirisSorgula(const QString& Alan, const QString& Deger) {
    return iceridekiler(D_Genel->AboneGiris_Ds, Alan, Deger);
}

namespace {
db::TransactionParams sadeceOkuma() {
    db::TransactionParams p;
    p.readOnly = true;
    return p;
}
db::Transaction& baslamis(db::Transaction& Tr) {
    Tr.start();
    return Tr;
}
} // namespace

TOkumaSorgusu::TOkumaSorgusu()
    : tr(D_Genel->Vandrel_DB, sadeceOkuma()), q(D_Genel->Vandrel_DB, &baslamis(tr)) {}

QVariant TAracIslem::IlkDeger(const QString& Sql, const std::vector<std::pair<QString, QVariant>>& Parametreler) {
    TOkumaSorgusu oku;
    db::Transaction& tr = oku.tr;
    db::Statement& q = oku.q;
    q.prepare(Sql);
    for (const auto& [ad, deger] : Parametreler)
        q.setParam(ad, deger);
    q.execute();
    QVariant d;
    if (q.fetch())
        d = q.value(0);
    q.close();
    tr.commit();
    return d;
}

QVariant TAracIslem::HareketAlani(double Anahtar, const QString& Alan) {
    return IlkDeger(QStringLiteral("SELECT ") + sutunAdi(Alan) + QStringLiteral(" FROM HAREKET WHERE BLHRKKODU=:K"),
                    {{QStringLiteral("K"), Anahtar}});
}

QString TAracIslem::AnahtarBuyuk(const QString& Anahtar) {
    QString s = Anahtar;
    for (QChar& c : s)
        if (c >= 'a' && c <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return s;
}

// ---------------------------------------------------------------------------
// A new row

TYeniSatir::TYeniSatir(db::DataSet& Ds) : ds_(Ds) {
    if (!ds_.active())
        ds_.open();
    ds_.append();
}

TYeniSatir::~TYeniSatir() {
    if (!kaydedildi_ && ds_.state() == db::DataSetState::Insert)
        ds_.cancel();
}

void TYeniSatir::Yaz(const char* Alan, const QVariant& Deger) {
    ds_.fieldByName(QString::fromLatin1(Alan)).setValue(Deger);
}

void TYeniSatir::Kaydet() {
    ds_.post();
    kaydedildi_ = true;
}

bool TYeniSatir::CakismadanKaydet() {
    for (bool ilk = true;; ilk = false) {
        try {
            Kaydet();
            return true;
        } catch (const db::DbError& e) {
            if (!TD_Genel::CakismaHatasi(e))
                throw;
            // The key drawn may stand among rows already there: a generator
            // behind them (rows put in by hand, an old copy brought back)
            // is moved past them and the row is written once more, as the
            // plate lanes do. Else it is a real collision.
            if (ilk && (e.hasCode(isc_unique_key_violation) || e.hasCode(isc_no_dup)) &&
                AnahtarUretecleriniIlerlet(ds_.database()) > 0)
                continue;
            ds_.cancel();
            return false;
        }
    }
}

// ---------------------------------------------------------------------------
// Plate format and whitelist

bool TAracIslem::PlakaKontrol(const QString& Plaka) {
    if (Plaka.size() < 3)
        return false;
    // The province number converts as an integer (blanks around it and a
    // sign are what the conversion takes).
    bool ok = false;
    Plaka.left(2).trimmed().toInt(&ok);
    if (!ok)
        return false;
    if (Plaka.at(2) != ' ')
        return false;
    const QString kalan = Plaka.mid(3);
    const int bosluk = kalan.indexOf(' ');
    if (bosluk < 0)
        return false;
    const QString harfler = kalan.left(bosluk);
    for (QChar c : harfler)
        if (c < 'A' || c > 'Z')
            return false;
    const QString rakamlar = kalan.mid(bosluk + 1);
    if (rakamlar.size() < 2 || rakamlar.size() > 4)
        return false;
    for (QChar c : rakamlar)
        if (c < '0' || c > '9')
            return false;
    return !harfler.isEmpty() || rakamlar.size() == 4;
}

void TAracIslem::PlakaListesiYukle() {
    PlakaListesi.clear();
    QFile f(QDir(ProgramKlasoru()).filePath(QStringLiteral("plakalar.txt")));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QString metin = text::fromCp1254(f.readAll());
    PlakaListesi = metin.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!PlakaListesi.isEmpty() && PlakaListesi.last().isEmpty())
        PlakaListesi.removeLast();
}

bool TAracIslem::PlakaListeKontrol(const QString& Metin) {
    if (PlakaListesi.isEmpty())
        return true;
    const int i = plakaSatiri(Metin);
    if (i < 0)
        return false;
    plakaIsaretle(i);
    return true;
}

// ---------------------------------------------------------------------------
// Subscriber check

QString TAracIslem::aboneSorgusu(const QString& Alan, bool SadeceAktif) {
    // One statement, each branch a look-up through the index on the
    // upper-cased column; the subscriber's own column comes first.
    const QString secim = QStringLiteral("SELECT ABONE.*, ARAC.PLAKA AS PLAKA1, ARAC.KARTNO AS KARTNO1, "
                                         "ARAC.SOFOR AS SOFOR, %1 AS ABONE_SIRA FROM ABONE ");
    const QString aktif = SadeceAktif ? QStringLiteral("ABONE.AKTIF='1' AND ") : QString();
    const QString alan = sutunAdi(Alan);
    return QStringLiteral("SELECT * FROM (") + secim.arg(1) +
           QStringLiteral("LEFT JOIN ARAC ON (ABONE.BLABONEKODU=ARAC.BLABONEKODU) WHERE ") + aktif +
           QStringLiteral("UPPER(ABONE.%1)=:ANAHTAR\nUNION ALL\n").arg(alan) + secim.arg(2) +
           QStringLiteral("JOIN ARAC ON (ABONE.BLABONEKODU=ARAC.BLABONEKODU) WHERE ") + aktif +
           QStringLiteral("UPPER(ARAC.%1)=:ANAHTAR2) ORDER BY ABONE_SIRA").arg(alan);
}

bool TAracIslem::aboneSatiriAc(db::Statement& q, const QString& Anahtar) {
    const QString buyuk = AnahtarBuyuk(Anahtar);
    q.setParam(QStringLiteral("ANAHTAR"), buyuk);
    q.setParam(QStringLiteral("ANAHTAR2"), buyuk);
    q.execute();
    return q.fetch();
}

bool TAracIslem::aboneSatiriBul(db::Statement& q, const QString& Alan, const QString& Anahtar, bool SadeceAktif) {
    q.close();
    q.prepare(aboneSorgusu(Alan, SadeceAktif));
    return aboneSatiriAc(q, Anahtar);
}

int TAracIslem::AboneKontrol(const QString& Anahtar, double& KalanGun, bool Kartla, double SeciliUcret) {
    abone_ = TAboneInfoRec();
    abone_.TarifeKodu = static_cast<int>(SeciliUcret);
    KalanGun = 0;
    const QString alan = Kartla ? QStringLiteral("KARTNO") : QStringLiteral("PLAKA");

    // Kept prepared in the short queries' read-only transaction: nothing
    // to commit.
    db::Statement& q = D_Genel->SakliSorgu(aboneSorgusu(alan, false));
    auto kapat = qScopeGuard([&q] { q.close(); });
    if (!aboneSatiriAc(q, Anahtar))
        return -1;
    auto deger = [&](const char* ad) { return q.value(QString::fromLatin1(ad)); };
    AboneBilgiDoldur(Anahtar, q);
    const QDate bitis = deger("ABONELIKBITIS").toDate();
    const QString aktif = deger("AKTIF").toString();
    const QVariant sofor = deger("SOFOR");
    const QString kendiPlakasi = deger("PLAKA").toString();
    const QString ad = deger("ADI").toString(), soyad = deger("SOYADI").toString();
    const QString isyeri = deger("ISYERIADI").toString();
    const int parkGirisi = deger("PARKGIRISI").isNull() ? 3 : deger("PARKGIRISI").toInt();
    kapat.dismiss();
    q.close();

    const QDate bugun = ProgramTarihi;
    KalanGun = bitis.isValid() ? static_cast<double>(bugun.daysTo(bitis)) : 0;
    if (AbonelikBitti(bitis, bugun))
        return 0;
    if (aktif != QLatin1String("1"))
        return 1;
    if (!sofor.isNull() && kendiPlakasi != Anahtar) {
        SonBosluktaBol(sofor.toString(), AboneAdi, AboneSoyadi);
    } else {
        AboneAdi = ad;
        AboneSoyadi = soyad;
    }
    AboneIsyeri = isyeri;
    if (abone_.Plaka.trimmed().isEmpty())
        abone_.Plaka = kendiPlakasi;
    const int gun = bugun.dayOfWeek();  // 6 Saturday, 7 Sunday
    if ((parkGirisi == 0 && gun == 6) || (parkGirisi == 1 && gun == 7) || (parkGirisi == 2 && gun >= 6))
        return 3;
    return 2;
}

bool TAracIslem::AbonelikBitti(const QDate& Bitis, const QDate& Bugun) { return !Bitis.isValid() || Bitis <= Bugun; }

QString TAracIslem::aboneOdemeleri() {
    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    QString neler;
    const int tur = v.YikamaTuru(h);
    if (tur != 0 && v.YikamaUcreti(abone_.TarifeKodu, tur) > 0 && !v.YikamaHakkiVarMi(tur, abone_))
        neler = QStringLiteral("Yıkama Ücreti");
    if (sayi(h, "EKUCRET") > 0)
        neler = neler.trimmed().isEmpty() ? QStringLiteral("Ek Ücret") : neler + QStringLiteral(" ve Ek Ücret");
    return neler.trimmed();
}

bool TAracIslem::aboneCikisiYaz(TCihazArayuzu& Arayuz, double Anahtar, double UcretKodu) {
    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    // Written only while the row is still inside: another workstation may
    // have let the vehicle out meanwhile.
    if (!v.IcerdekiCikisiYaz(Anahtar, ProgramTarihi, ProgramSaati,
                             {{QStringLiteral("ODEMETURU"), -1}, {QStringLiteral("UCR_TURU"), UcretKodu}}))
        return false;
    HareketSorgula(QStringLiteral("BLHRKKODU"), anahtarMetni(Anahtar));
    if (istasyonAcik("MAKBUZYAZABONE")) {
        if (istasyonSayi("MAKBUZYAZTIP") != 0)
            Arayuz.FisYazdir(h, QStringLiteral("O"));
        else if (!Arayuz.TasarimYazdir(QStringLiteral("makbuzayar.ini"), QStringLiteral("makbuz.mlf"), h))
            return true;
    }
    if (const QString pts = Arayuz.PtsCikisPlakasi(); !pts.isEmpty() && pts == metin(h, "PLAKA"))
        Arayuz.PtsCikisTemizle();
    Arayuz.BariyerRolesi(2);
    Arayuz.CikisBariyeriAc();
    Arayuz.GirisPaneliTemizle();
    return true;
}

// ---------------------------------------------------------------------------
// Enter in the plate box

void TAracIslem::kapanis() {
    arayuz_.KapanisAdimlari();
    if (D_Genel->Hareket_Ds.active())
        D_Genel->Hareket_Ds.fetchAll();
}

bool TAracIslem::beklemeKontrol() {
    const int bekleme = ayarSayi("GIRISBEKLEMESURESI");
    if (GirisBeklemeSayaci > 0) {
        GirisBeklemeSayaci = bekleme;
        arayuz_.Uyari(kilitMetni(GirisBeklemeSayaci));
        return false;
    }
    GirisBeklemeSayaci = bekleme;
    return true;
}

bool TAracIslem::plakaBicimiUygun(const QString& Plaka) const {
    return ayarMetni("PLAKAKONTROL") != QLatin1String("1") || PlakaKontrol(Plaka);
}

void TAracIslem::plakaIslemi(TAracIstegi Istek) {
    arayuz_.BalonGizle();
    const bool cihazdan = Istek.Tur == TAracIstekTuru::Dongu;
    bool numaraVerildi = false;
    // A signal of the entry loop is a push-button entry: it always gets a
    // number.
    if (cihazdan || (Istek.Plaka.trimmed().isEmpty() && ayarMetni("OTOFISYAZ") == QLatin1String("1") &&
                     ayarMetni("OTOFISNOVER") == QLatin1String("1") && istasyonAcik("FISYAZ"))) {
        // The number is drawn here and becomes the movement's receipt number
        // too, so no two tickets carry the same number.
        const int no = D_Genel->NewKodu(1, QStringLiteral("FIS_GEN"));
        D_Genel->HazirFisNo = no;
        Istek.Plaka = SifirDoldur(QString::number(no), ayarMetni("FISBASAMAKSAYI"));
        arayuz_.PlakaGoster(Istek.Plaka);
        numaraVerildi = true;
        if (no > 0) {
            const double kod = ayar("OTOGIRISUCR_TURU").toDouble();
            if (arayuz_.UcretTuruSec(kod))
                Istek.UcretKodu = kod;
        }
    }
    auto fisNoBirak = qScopeGuard([] { D_Genel->HazirFisNo = -1; });

    if (Istek.Plaka.trimmed().isEmpty()) {
        kapanis();
        return;
    }
    if (!numaraVerildi && !Istek.BicimOnaylandi && !plakaBicimiUygun(Istek.Plaka)) {
        // Asked outside the turn; the answered request comes back as a new
        // one.
        PencereSonra([this, Istek] {
            if (!arayuz_.Sor(kStandartDisiPlaka)) {
                arayuz_.GirisPaneliTemizle();
                return;
            }
            TAracIstegi onayli = Istek;
            onayli.BicimOnaylandi = true;
            Islem(onayli);
        });
        return;
    }
    if (!beklemeKontrol()) {
        arayuz_.GirisPaneliTemizle();
        return;
    }

    // A generated number is a new ticket: it never names a vehicle inside.
    if (!numaraVerildi && HrkLocate(QStringLiteral("PLAKA"), TurkceBuyukYaz(Istek.Plaka)))
        aracCikisi(Istek);
    else
        aracGirisi(Istek, numaraVerildi);
}

// ---------------------------------------------------------------------------
// Exit

void TAracIslem::pesinCikis(const TAracIstegi& Istek, const std::function<void()>& ListeyiIsaretle) {
    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    const QString plaka = metin(h, "PLAKA");
    const double anahtar = sayi(h, "BLHRKKODU");
    const QDate girisTarihi = h.fieldByName(QStringLiteral("GIRISTARIHI")).asDate();
    const QTime girisSaati = h.fieldByName(QStringLiteral("GIRISSAATI")).asTime();
    const bool gunluk = h.fieldByName(QStringLiteral("UCR_TURU_GUNLUK")).asInteger() != 0;
    const double tarife = sayi(h, "UCR_TURU");
    const double odenen = sayi(h, "ODENEN");

    if (!v.IcerdekiCikisiYaz(anahtar, ProgramTarihi, ProgramSaati)) {
        bilgi(kZatenCikmis);
        arayuz_.GirisPaneliTemizle();
        kapanis();
        return;
    }
    HareketSorgula(QStringLiteral("BLHRKKODU"), anahtarMetni(anahtar));
    if (!gunluk) {
        const qint64 dakika = QDateTime(girisTarihi, girisSaati).secsTo(ProgramZamani) / 60;
        if (dakika > 1440) {
            double gunlukUcret = 0, fark = 0;
            if (TAracIslem::GunlukFiyat(tarife, gunlukUcret))
                fark = PesinFarki(gunlukUcret, odenen);
            if (istasyonAcik("LEDMUSTERIEKRANKULLAN")) {
                arayuz_.MusteriLedYaz(plaka + QStringLiteral("\r\nFARK UCRET\r\nUCRETI\r\n") + paraMetni(fark) +
                                      ayarMetni("PARASIMGE"));
            }
            // The difference is taken in a window outside the turn; the
            // exit stays written meanwhile, the barrier waits for it.
            PencereSonra([this, plaka, fark, anahtar, Istek, ListeyiIsaretle] {
                const bool alindi = arayuz_.FarkUcretiAl(plaka, QStringLiteral("Peşin giriş fark ücreti"), fark);
                Sira([this, alindi, anahtar, Istek, ListeyiIsaretle] {
                    db::DataSet& h = D_Genel->Hareket_Ds;
                    if (!alindi) {
                        // The vehicle is inside again.
                        if (HareketSorgula(QStringLiteral("BLHRKKODU"), anahtarMetni(anahtar)) &&
                            metin(h, "ARACDURUM") == QLatin1String("O")) {
                            h.edit();
                            h.fieldByName(QStringLiteral("CIKISTARIHI")).clear();
                            h.fieldByName(QStringLiteral("CIKISSAATI")).clear();
                            h.fieldByName(QStringLiteral("ARACDURUM")).setValue(QStringLiteral("I"));
                            h.post();
                        }
                        return;
                    }
                    HareketSorgula(QStringLiteral("BLHRKKODU"), anahtarMetni(anahtar));
                    pesinCikisBitir(Istek, ListeyiIsaretle);
                });
            });
            return;
        }
    }
    pesinCikisBitir(Istek, ListeyiIsaretle);
}

void TAracIslem::pesinCikisBitir(const TAracIstegi& Istek, const std::function<void()>& ListeyiIsaretle) {
    ListeyiIsaretle();
    arayuz_.PesinCikisBilgisiGoster();
    arayuz_.BariyerRolesi(2);
    arayuz_.CikisBariyeriAc();
    arayuz_.GirisPaneliTemizle();
    arayuz_.PtsCikisTemizle();
    arayuz_.MusteriEkraniGuncelle();
    arayuz_.GirisPaneliTemizle();
    kapanis();
    Q_UNUSED(Istek);
}

void TAracIslem::aracCikisi(const TAracIstegi& Istek) {
    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    const QString plaka = metin(h, "PLAKA");
    const double anahtar = sayi(h, "BLHRKKODU");

    // The whitelist pass is used up only by an exit that is completed.
    int listeSatiri = -1;
    if (!PlakaListesi.isEmpty()) {
        listeSatiri = plakaSatiri(QStringLiteral("*") + plaka);
        if (listeSatiri < 0) {
            arayuz_.Balon(kIslemYapilamaz);
            arayuz_.GirisPaneliTemizle();
            return;
        }
    }
    auto listeyiIsaretle = [this, listeSatiri, anahtar, plaka] {
        if (listeSatiri >= 0 &&
            HareketAlani(anahtar, QStringLiteral("ARACDURUM")).toString() != QLatin1String("I"))
            plakaListesiniIsaretle(listeSatiri, plaka);
    };

    if (!v.DataSetYetkiKontrol(4, QStringLiteral("ARACCIKIS")))
        throw ui::SilentAbort();

    if (PesinCalisma && sayi(h, "ODENEN") > 0) {
        pesinCikis(Istek, listeyiIsaretle);
        return;
    }

    double kalan = 0;
    SonAboneDurumu = Istek.KartNo.isEmpty() ? AboneKontrol(plaka, kalan, false, Istek.UcretKodu)
                                            : AboneKontrol(Istek.KartNo, kalan, true, Istek.UcretKodu);
    arayuz_.MusteriEkraniGuncelle();
    if (abone_.Uyar == 2 || abone_.Uyar == 3)
        arayuz_.AboneHareketBildir(false);

    if (SonAboneDurumu == 0) {
        // A box for the operator who typed the plate: shown once this turn
        // has ended.
        PencereSonra([this] { arayuz_.AboneUyariGoster(); });
        arayuz_.GirisPaneliTemizle();
        return;
    }
    if (SonAboneDurumu == 2) {
        arayuz_.AbonePaneliGoster(kalan);
        const QString odemeler = aboneOdemeleri();
        if (odemeler.isEmpty()) {
            if (aboneCikisiYaz(arayuz_, anahtar, Istek.UcretKodu))
                listeyiIsaretle();
            else {
                bilgi(kZatenCikmis);
                arayuz_.GirisPaneliTemizle();
            }
            return;
        }
        // The fees are asked for outside the turn; the exit is written in a
        // turn of its own, while the row is still inside.
        const double ucretKodu = Istek.UcretKodu;
        PencereSonra([this, odemeler, anahtar, ucretKodu, listeSatiri, plaka] {
            const int cevap =
                MesajKutusu(QStringLiteral("Abonenin ") + odemeler + QStringLiteral(" ödemesi gerekiyor.") +
                                QStringLiteral("\r\n") + QStringLiteral("Şimdi Tahsil Etmek İster misiniz?"),
                            QStringLiteral("Ödeme Al"), MB_YESNO + MB_ICONQUESTION);
            if (cevap == IDYES) {
                // The payment screen writes the exit itself (or nothing).
                arayuz_.OdemeEkraniAc(false, QString());
                Sira([this, anahtar, listeSatiri, plaka] {
                    if (listeSatiri >= 0 &&
                        HareketAlani(anahtar, QStringLiteral("ARACDURUM")).toString() != QLatin1String("I"))
                        plakaListesiniIsaretle(listeSatiri, plaka);
                    arayuz_.GirisPaneliTemizle();
                });
                return;
            }
            Sira([this, anahtar, ucretKodu, listeSatiri, plaka] {
                TD_Genel& v = *D_Genel;
                if (!HareketSorgula(QStringLiteral("BLHRKKODU"), anahtarMetni(anahtar)) ||
                    metin(v.Hareket_Ds, "ARACDURUM") != QLatin1String("I")) {
                    bilgi(kZatenCikmis);
                    arayuz_.GirisPaneliTemizle();
                    return;
                }
                v.AboneYikamaUcretiEkle(v.Hareket_Ds, true);
                if (aboneCikisiYaz(arayuz_, anahtar, ucretKodu))
                    plakaListesiniIsaretle(listeSatiri, plaka);
                else {
                    bilgi(kZatenCikmis);
                    arayuz_.GirisPaneliTemizle();
                }
            });
        });
        return;
    }

    // The payment screen is a window for the operator: it opens once this
    // turn has ended, on this movement, and writes the exit itself while
    // the row is still inside. The whitelist mark and the panel follow in a
    // turn of their own.
    const bool bilgiDegistir = BilgiDegistirmeModu;
    PencereSonra([this, bilgiDegistir, anahtar, listeSatiri, plaka] {
        if (bilgiDegistir)
            arayuz_.OdemeEkraniAc(true, QStringLiteral("Araç Bilgi değiştir"));
        else
            arayuz_.OdemeEkraniAc(false, QString());
        Sira([this, anahtar, listeSatiri, plaka] {
            if (listeSatiri >= 0 &&
                HareketAlani(anahtar, QStringLiteral("ARACDURUM")).toString() != QLatin1String("I"))
                plakaListesiniIsaretle(listeSatiri, plaka);
            arayuz_.GirisPaneliTemizle();
            kapanis();
        });
    });
}

void TAracIslem::plakaListesiniIsaretle(int ListeSatiri, const QString& Plaka) {
    if (ListeSatiri < 0)
        return;
    // Once the movement is stored the exit goes on (barrier, receipt); the
    // operator is told that the list lacks the mark.
    if (const int i = plakaSatiri(QStringLiteral("*") + Plaka); i >= 0) {
        try {
            plakaIsaretle(i);
        } catch (const sys::IoError& e) {
            hata(QString::fromStdString(e.what()));
        }
    }
}

// ---------------------------------------------------------------------------
// Card exit

void TAracIslem::kartCikisi(const TAracIstegi& Istek, const QString& Plaka) {
    // Nothing here waits for a person: a card exit the operator must finish
    // goes to the exit panel as the camera's exit reading would.
    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    const QString plaka = TurkceBuyukYaz(Plaka);
    const QString reddedildi = plaka + QStringLiteral(" ") + QStringLiteral("Abone çıkışı onaylanmadı. ");
    if (!HrkLocate(QStringLiteral("PLAKA"), plaka)) {
        cihaz_.KartBildirimi(reddedildi + QStringLiteral("Araç girişi bulunmamadı."));
        return;
    }
    const double anahtar = sayi(h, "BLHRKKODU");
    auto panele = [&](const QString& Neden) {
        if (!cihaz_.CikisPanelineVer(plaka))
            cihaz_.KartBildirimi(reddedildi + Neden);
    };
    int listeSatiri = -1;
    if (!PlakaListesi.isEmpty()) {
        listeSatiri = plakaSatiri(QStringLiteral("*") + plaka);
        if (listeSatiri < 0) {
            cihaz_.KartBildirimi(reddedildi + kIslemYapilamaz);
            return;
        }
    }
    if (!YetkiliGiris && !YetkiVarMi(QStringLiteral("ARACCIKIS"))) {
        cihaz_.KartBildirimi(reddedildi + QStringLiteral("Bu işlemi yapmak için yetkiniz yok."));
        return;
    }
    // Paid at the entry: the difference of a longer stay is the operator's.
    if (PesinCalisma && sayi(h, "ODENEN") > 0) {
        panele(QStringLiteral("Peşin giriş fark ücreti"));
        return;
    }
    double kalan = 0;
    SonAboneDurumu = AboneKontrol(plaka, kalan, false, Istek.UcretKodu);
    cihaz_.MusteriEkraniGuncelle();
    if (abone_.Uyar == 2 || abone_.Uyar == 3)
        cihaz_.AboneHareketBildir(false);
    const QString odemeler = SonAboneDurumu == 2 ? aboneOdemeleri() : QString();
    if (SonAboneDurumu == 2 && odemeler.isEmpty()) {
        cihaz_.AbonePaneliGoster(kalan);
        if (!aboneCikisiYaz(cihaz_, anahtar, Istek.UcretKodu)) {
            cihaz_.KartBildirimi(reddedildi + QStringLiteral("Bu araç zaten çıkış yapmış."));
            return;
        }
        if (listeSatiri >= 0) {
            if (const int i = plakaSatiri(QStringLiteral("*") + plaka); i >= 0) {
                try {
                    plakaIsaretle(i);
                } catch (const std::exception& e) {
                    cihaz_.KartBildirimi(QString::fromStdString(e.what()));
                }
            }
        }
        return;
    }
    if (SonAboneDurumu == 0)
        panele(QStringLiteral("Bu abonenin abonelik süresi dolmuş."));
    else if (SonAboneDurumu == 2)
        panele(QStringLiteral("Abonenin ") + odemeler + QStringLiteral(" ödemesi gerekiyor."));
    else
        panele(QStringLiteral("Ücretli çıkış."));
}

// ---------------------------------------------------------------------------
// Entry

void TAracIslem::aracGirisi(const TAracIstegi& Istek, bool NumaraVerildi) {
    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    const QString plaka = Istek.Plaka;
    const bool cihazdan = Istek.Tur == TAracIstekTuru::Dongu;

    if (!v.DataSetYetkiKontrol(4, QStringLiteral("ARACGIRIS")))
        throw ui::SilentAbort();
    int listeSatiri = -1;
    if (!PlakaListesi.isEmpty()) {
        listeSatiri = plakaSatiri(plaka);
        if (listeSatiri < 0) {
            arayuz_.Balon(kIslemYapilamaz);
            arayuz_.GirisPaneliTemizle();
            return;
        }
    }

    double kalan = 0;
    SonAboneDurumu = Istek.KartNo.isEmpty() ? AboneKontrol(plaka, kalan, false, Istek.UcretKodu)
                                            : AboneKontrol(Istek.KartNo, kalan, true, Istek.UcretKodu);
    // A request that comes back after the capacity question has told these
    // already.
    const bool anlatildi = Istek.KapasiteOnaylandi || Istek.PesinSecildi || Istek.UcretAlindi;
    if (!anlatildi && (abone_.Uyar == 1 || abone_.Uyar == 3))
        arayuz_.AboneHareketBildir(true);
    if (SonAboneDurumu == 2) {
        arayuz_.AbonePaneliGoster(kalan);
    } else if (anlatildi) {
    } else if (SonAboneDurumu == 0) {
        bilgi(PesinCalisma
                          ? QStringLiteral("Bu kişinin abonelik süresi dolmuş. Peşin giriş işlemi yapmalısınız.")
                          : QStringLiteral("Bu kişinin abonelik süresi dolmuş. Abonenize bilgi veriniz."));
    } else if (SonAboneDurumu == 3) {
        bilgi(PesinCalisma ? QStringLiteral("Bu kişinin Cumartesi veya Pazar günü için park girişi yok.\r\n"
                                                    "Ücretlendirme peşin yapılacak.")
                                   : QStringLiteral("Bu kişinin Cumartesi veya Pazar günü için park girişi yok.\r\n"
                                                    "Ücretlendirme abone değilmiş gibi yapılacak.\r\n"
                                                    "Bu konuda abonenize bilgi veriniz."));
    }

    auto tekrarGiris = [&] {
        bilgi(kTekrarGiris);
        arayuz_.GirisPaneliTemizle();
        kapanis();
    };
    // Another workstation may have recorded the same vehicle meanwhile (a
    // subscriber's boxes may have held the flow). A typed plate that is no
    // subscriber's was looked up a moment ago; the database still refuses
    // a second movement inside when the row is written.
    const bool azOnceBakildi = !NumaraVerildi && SonAboneDurumu == -1 && !anlatildi;
    if (!azOnceBakildi && HrkLocate(QStringLiteral("PLAKA"), TurkceBuyukYaz(plaka))) {
        tekrarGiris();
        return;
    }

    const QVariant kapasite = ayar("KAPASITE");
    int icerde = -1;
    if (!kapasite.isNull() && kapasite.toInt() > 0) {
        icerde = v.IcerdekiAracSayisi();
        if (icerde >= kapasite.toInt() && !Istek.KapasiteOnaylandi) {
            if (cihazdan) {
                // Nobody stands at a loop's barrier to answer: the car goes
                // in and the operator is told.
                cihaz_.KartBildirimi(QStringLiteral("Vandrel araç kapasitesi aşılmıştır."));
            } else {
                kapasiteSor(Istek, NumaraVerildi);
                return;
            }
        }
    }

    const bool yediEminAcik = YediEminKartiAcik && YediEminKartiAcik();
    const bool pesin = PesinCalisma && !yediEminAcik && SonAboneDurumu != 2;
    if (pesin && !Istek.PesinSecildi) {
        // The prepaid tariff is chosen in a window outside the turn; the
        // request comes back with the choice.
        PencereSonra([this, Istek, NumaraVerildi] {
            TAracIstegi secildi = Istek;
            if (!arayuz_.PesinGirisSec(secildi.PesinTarife, secildi.PesinGunluk))
                return;
            secildi.PesinSecildi = true;
            girisDonusu(secildi, NumaraVerildi);
        });
        return;
    }
    const double pesinTarife = Istek.PesinTarife;
    const bool gunlukSecildi = Istek.PesinGunluk;

    TYeniSatir satir(h);
    satir.Yaz("PLAKA", plaka);
    satir.Yaz("ACIKLA", Istek.Aciklama);
    satir.Yaz("OZEL_TANIM1", Istek.OzelTanim1);
    satir.Yaz("OZEL_TANIM2", Istek.OzelTanim2);
    if (yediEminAcik) {
        db::DataSet& ye = v.YediEmin_Ds;
        if (ye.state() == db::DataSetState::Insert || ye.state() == db::DataSetState::Edit) {
            satir.Yaz("EKUCRET", ye.fieldByName(QStringLiteral("TOPLAMODENMESIGEREKEN")).value());
            satir.Yaz("ACIKLA",
                      QStringLiteral("Trafik işlemi uygulanmıştır. Ek ücret çekici bedelidir. ") + Istek.Aciklama);
        }
    }
    if (SonAboneDurumu != -1)
        satir.Yaz("ABONE", QStringLiteral("1"));
    switch (Istek.YikamaTuru) {
    case 1: satir.Yaz("ICYIKAMA", QStringLiteral("1")); break;
    case 2: satir.Yaz("DISYIKAMA", QStringLiteral("1")); break;
    case 3: satir.Yaz("ICDISYIKAMA", QStringLiteral("1")); break;
    default: break;
    }
    satir.Yaz("UCR_TURU", Istek.UcretKodu);

    if (pesin) {
        satir.Yaz("UCR_TURU", pesinTarife);
        satir.Yaz("UCR_TURU_GUNLUK", gunlukSecildi ? 1 : 0);
        satir.Yaz("ODEMETURU", 0);
        double odenen = 0;
        QString tarifeAdi;
        YenidenAc(v.QTarife);
        if (v.QTarife.locate(QStringLiteral("BLUCRKODU"), pesinTarife)) {
            if (gunlukSecildi)
                TAracIslem::GunlukFiyat(pesinTarife, odenen);
            else
                odenen = ParaYuvarla(v.QTarife.fieldByName(QStringLiteral("PESINUCRET")).asFloat());
            tarifeAdi = v.QTarife.fieldByName(QStringLiteral("TANIMI")).asString();
            satir.Yaz("ODENEN", odenen);
        }
        satir.Yaz("TOPLAMUCRET", odenen);
        satir.Yaz("TUTARTURU", QStringLiteral("2"));
        satir.Yaz("KASA", QStringLiteral("0"));
        satir.Yaz("PESIN", 1);
        if (istasyonAcik("LEDMUSTERIEKRANKULLAN")) {
            arayuz_.MusteriLedYaz(plaka + QStringLiteral("\r\n") + tarifeAdi + QStringLiteral("\r\n") +
                                  (gunlukSecildi ? QStringLiteral("GUNLUK") : QStringLiteral(" ")) +
                                  QStringLiteral("\r\n") + paraMetni(odenen) + ayarMetni("PARASIMGE"));
            if (istasyonSayi("PTSGIRISBARIYERID") > 0 && arayuz_.PtsPortAcik() && !Istek.UcretAlindi) {
                // The entry is written once the operator says the money is
                // taken: the box waits outside the turn, then the request
                // comes back.
                PencereSonra([this, Istek, NumaraVerildi] {
                    arayuz_.Onayla(QStringLiteral("Ucreti alınca tamam a basınız"));
                    TAracIstegi alindi = Istek;
                    alindi.UcretAlindi = true;
                    girisDonusu(alindi, NumaraVerildi);
                });
                return;
            }
        }
    }
    if (PesinCalisma && ayarSayi("DIREKTCIKIS") == 1) {
        satir.Yaz("CIKISTARIHI", ProgramTarihi);
        satir.Yaz("CIKISSAATI", ProgramSaati);
        satir.Yaz("GIREN", KullaniciAdi);
        satir.Yaz("CIKAN", KullaniciAdi);
        satir.Yaz("ARACDURUM", QStringLiteral("O"));
        if (SonAboneDurumu == 2)
            satir.Yaz("ODEMETURU", -1);
    }
    // The database keeps one movement inside per plate: an entry of the same
    // plate written by another workstation since the look-up above makes
    // this one fail here.
    if (!satir.CakismadanKaydet()) {
        tekrarGiris();
        return;
    }
    // The occupancy shown after the entry is the count read above with this
    // row: it is not counted again.
    auto sayiyiBirak = qScopeGuard([&v] { v.BilinenIcerdekiAracSayisi.reset(); });
    if (icerde >= 0)
        v.BilinenIcerdekiAracSayisi = icerde + (metin(h, "ARACDURUM") == QLatin1String("I") ? 1 : 0);
    if (listeSatiri >= 0) {
        if (const int i = plakaSatiri(plaka); i >= 0) {
            try {
                plakaIsaretle(i);
            } catch (const sys::IoError& e) {
                hata(QString::fromStdString(e.what()));
            }
        }
    }

    arayuz_.BariyerRolesi(1);
    if (cihazdan) {
        arayuz_.GirisBariyeriAc(Istek.Serit);
        db::DataSet& c = v.ComData_Hrk_DS;
        c.close();
        c.setParam(QStringLiteral("P1"), plaka);
        c.open();
    } else if (istasyonSayi("PTSGIRIS2BARIYERID") > 0) {
        arayuz_.GirisBariyeriAc(-1);
    } else {
        arayuz_.GirisBariyeriAc(1);
    }
    arayuz_.GirisPaneliTemizle();

    if (cihazdan || (SonAboneDurumu == -1 && istasyonAcik("FISYAZ")) ||
        (SonAboneDurumu != -1 && istasyonAcik("FISYAZABONE"))) {
        if (istasyonSayi("FISYAZTIP") != 0)
            arayuz_.FisYazdir(h, QStringLiteral("I"));
        else if (!arayuz_.TasarimYazdir(QStringLiteral("fisayar.ini"), QStringLiteral("fis.mlf"),
                                        cihazdan ? static_cast<db::DataSetBase&>(v.ComData_Hrk_DS) : h))
            return;
        arayuz_.GirisPaneliTemizle();
    }
    kapanis();
}

// ---------------------------------------------------------------------------
// Scroll Lock customer entry

void TAracIslem::musteriGirisi(const TAracIstegi& Istek) {
    Q_UNUSED(Istek);
    if (!beklemeKontrol())
        return;

    const int eskiDurum = SonAboneDurumu;
    SonAboneDurumu = -1;
    auto geriVer = qScopeGuard([eskiDurum] {
        SonAboneDurumu = eskiDurum;
        D_Genel->HazirFisNo = -1;
    });
    if (!(ayarMetni("OTOFISNOVER") == QLatin1String("1") && istasyonAcik("FISYAZ")))
        return;

    TD_Genel& v = *D_Genel;
    // A ticket is an entry: it needs the entry right like a typed one.
    if (!v.DataSetYetkiKontrol(4, QStringLiteral("ARACGIRIS")))
        throw ui::SilentAbort();
    // The plate is the receipt number itself, drawn once, so that no two
    // tickets carry the same number.
    const int no = v.NewKodu(1, QStringLiteral("FIS_GEN"));
    if (no < 0)
        return;
    v.HazirFisNo = no;
    const QString plaka = SifirDoldur(QString::number(no), ayarMetni("FISBASAMAKSAYI"));

    db::DataSet& h = v.Hareket_Ds;
    TYeniSatir satir(h);
    satir.Yaz("PLAKA", plaka);
    satir.Yaz("ACIKLA", QStringLiteral("Müşteri Girişi"));
    satir.Yaz("UCR_TURU", ayar("OTOGIRISUCR_TURU"));
    satir.Kaydet();

    arayuz_.BariyerRolesi(1);
    if (istasyonSayi("FISYAZTIP") != 0)
        arayuz_.FisYazdir(h, QStringLiteral("I"));
    else
        arayuz_.TasarimYazdir(QStringLiteral("fisayar.ini"), QStringLiteral("fis.mlf"), h);
}

// ---------------------------------------------------------------------------
// Entry typed by hand (direct fee window)

void TAracIslem::elleGiris(const TAracIstegi& Istek) {
    elleGirisYazildi_ = false;
    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    const QString plaka = TurkceBuyukYaz(Istek.Plaka.trimmed());
    if (plaka.isEmpty())
        return;
    if (!v.DataSetYetkiKontrol(4, QStringLiteral("ARACGIRIS")))
        throw ui::SilentAbort();
    if (HrkLocate(QStringLiteral("PLAKA"), plaka)) {
        bilgi(kTekrarGiris);
        return;
    }
    const QVariant kapasite = ayar("KAPASITE");
    if (!kapasite.isNull() && kapasite.toInt() > 0 && !Istek.KapasiteOnaylandi) {
        const int icerde = v.IcerdekiAracSayisi();
        if (icerde < 0 || icerde >= kapasite.toInt()) {
            kapasiteSor(Istek, false);
            return;
        }
    }
    const QDateTime giris = Istek.GirisZamani.isValid() ? Istek.GirisZamani : ProgramZamani;
    TYeniSatir satir(h);
    satir.Yaz("PLAKA", plaka);
    satir.Yaz("ACIKLA", Istek.Aciklama);
    satir.Yaz("GIRISTARIHI", giris.date());
    satir.Yaz("GIRISSAATI", giris.time());
    satir.Yaz("UCR_TURU", Istek.UcretKodu);
    if (Istek.EkUcret > 0)
        satir.Yaz("EKUCRET", Istek.EkUcret);
    if (!satir.CakismadanKaydet()) {
        bilgi(kTekrarGiris);
        return;
    }
    elleGirisYazildi_ = true;
}

void TAracIslem::kapasiteSor(const TAracIstegi& Istek, bool NumaraVerildi) {
    PencereSonra([this, Istek, NumaraVerildi] {
        if (!arayuz_.Sor(QStringLiteral("Vandrel araç kapasitesi aşılmıştır. Devam etmek istiyormusunuz?")))
            return;
        TAracIstegi onayli = Istek;
        onayli.KapasiteOnaylandi = true;
        girisDonusu(onayli, NumaraVerildi);
    });
}

void TAracIslem::girisDonusu(const TAracIstegi& Istek, bool NumaraVerildi) {
    if (Istek.Tur == TAracIstekTuru::ElleGiris) {
        Islem(Istek);
        return;
    }
    // Always an entry, with every check of one run again (the plate may
    // have come in meanwhile): never the exit an Enter on a plate inside
    // would be, and no second lock-out count.
    Sira([this, Istek, NumaraVerildi] {
        arayuz_.BalonGizle();
        if (NumaraVerildi)
            D_Genel->HazirFisNo = Istek.Plaka.toInt();
        const auto fisNoBirak = qScopeGuard([] { D_Genel->HazirFisNo = -1; });
        aracGirisi(Istek, NumaraVerildi);
    });
}

void TAracIslem::bilgi(const QString& Metin) {
    PencereSonra([this, Metin] { arayuz_.Bilgi(Metin); });
}

void TAracIslem::hata(const QString& Metin) {
    PencereSonra([this, Metin] { arayuz_.HataGoster(Metin); });
}

bool TAracIslem::GunlukFiyat(double TarifeKodu, double& Fiyat) {
    TD_Genel& v = *D_Genel;
    YenidenAc(v.QTarife);
    if (!v.QTarife.locate(QStringLiteral("BLUCRKODU"), TarifeKodu))
        return false;
    Fiyat = v.QTarife.fieldByName(QStringLiteral("GUNLUK")).asFloat();
    if (v.QTarife.fieldByName(QStringLiteral("DETAY_KULLAN")).asInteger() == 2) {
        if (!v.QTarifeDT.active())
            v.QTarifeDT.open();
        v.QTarifeDT.fetchAll();
        if (!v.QTarifeDT.isEmpty()) {
            v.QTarifeDT.last();
            Fiyat = v.QTarifeDT.fieldByName(QStringLiteral("GUNLUK")).asFloat();
        }
    }
    // A price is asked as the car park's money shows it.
    Fiyat = ParaYuvarla(Fiyat);
    return true;
}
