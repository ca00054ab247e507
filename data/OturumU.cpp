// The session's two settings stores, with the values a new workstation
// starts with in the order they are written to the file, and the car park's
// settings row.
#include "data/OturumU.h"

#include "data/D_GenelU.h"

#include <memory>
#include <utility>

QString GirisSifresi;
QString SunucuAdresi;
QString SunucuPortu;
bool CevapGeldi = false;

int GirisBeklemeSayaci = 0;
QStringList PlakaListesi;
int SonAboneDurumu = -1;
bool PesinCalisma = false;
bool BilgiDegistirmeModu = false;
db::DataSetBase* FisVeriSeti = nullptr;
QString RaporAyarDosyasi;
QString AboneAdi;
QString AboneSoyadi;
QString AboneIsyeri;

namespace {

using Oge = std::pair<const char*, const char*>;

const Oge kIstasyonAyarlari[] = {
    {"OTOYEDEK", "True"},
    {"YEDEKDIZIN", ""},  // the program folder + "Yedek/", filled in below
    {"APWD", ""},
    {"YEDEKTURU", "0"},
    {"PTSKULLAN", "False"},
    {"PTSGIRISKAMERAID", "1"},
    {"PTSGIRISKAMERA2ID", "3"},
    {"PTSCIKISKAMERAID", "2"},
    {"PTSPORT", "1000"},
    {"PTSGIRISMOD", "0"},
    {"PTSGIRIS2MOD", "0"},
    {"PTSCIKISMOD", "0"},
    {"PTSOKUNMAYANPLAKASERINOVER", "False"},
    {"PTSGIRISLOOPID", "0"},
    {"PTSGIRIS2LOOPID", "0"},
    {"PTSCIKISLOOPID", "0"},
    {"PTSGIRISBARIYERID", "0"},
    {"PTSGIRIS2BARIYERID", "0"},
    {"PTSCIKISBARIYERID", "0"},
    {"MUSTERIEKRANKULLAN", "False"},
    {"KAPASITEEKRANKULLAN", "False"},
    {"MUSTERIEKRANMONITOR", "2"},
    {"KAPASITEEKRANMONITOR", "2"},
    {"GORUNUM_UCRETTURUBOLUMUNUGIZLE", "False"},
    {"GORUNUM_GIRISNEDENIBOLUMUNUGIZLE", "False"},
    {"GORUNUM_EKBILGILERBOLUMUNUGIZLE", "False"},
    {"LEDDISPLAYKULLAN", "False"},
    {"PTSCIKISSONPLAKA", ""},
    {"PTSCIKISSONZAMAN", ""},
    {"FISYAZ", "False"},
    {"FISYAZABONE", "False"},
    {"MAKBUZYAZ", "False"},
    {"MAKBUZYAZABONE", "False"},
    {"FISYAZTIP", "0"},
    {"FISTASARIM", ""},
    {"FISYAZICI", ""},
    {"MAKBUZYAZTIP", "0"},
    {"MAKBUZTASARIM", ""},
    {"MAKBUZYAZICI", ""},
    {"LEDMUSTERIEKRANKULLAN", "False"},
    {"MUSTERILEDDISPLAY1", ""},
    {"MUSTERILEDDISPLAY2", ""},
    {"MUSTERILEDDISPLAY3", ""},
    {"MUSTERILEDDISPLAY4", ""},
    {"GIRISLOOPFISYAZDIR", "False"},
    {"OZELOKUYUCUKULLAN", "False"},
    {"OZELOKUYUCUPORT", "2013"},
    {"OZELOKUYUGIRISID", ""},
    {"OZELOKUYUCIKISID", ""},
    {"OZELOKUYUCUDINLEMEADRESI", ""},
    {"OZELOKUYUCUIZINLIADRESLER", ""},
    {"PTSGIRISOTOMATIKONAY", "False"},
    {"PTSGIRISOTOMATIKONAYSURE", "5"},
    {"PARKIMDAKIARACLAR_ISLEMSONUNDAKAPAT", "TRUE"},
    {"MUSTERIMONGOSTERSURE", "10"},
    {"DOLULUKRENKARKA", "clWhite"},
    {"DOLULUKRENKON", "clRed"},
    {"DOLULUKYAZI", "clWhite"},
    {"AUTORUN", "False"},
    {"RESETPC", "False"},
    {"PTSTIP", "0"},
    // Plate recognition: the address the servers listen on (empty: all),
    // the hosts whose readings are served (empty: every host), the box's
    // UDP port, and the days a reading's picture stays in the TEMP folder.
    {"PTSDINLEMEADRESI", ""},
    {"PTSIZINLIADRESLER", ""},
    {"PTSKUTUPORT", "8888"},
    {"PTSRESIMSAKLAMAGUN", "7"},
    // How long (seconds) a car waits at its barrier for a row another
    // connection holds before its reading is left to the operator.
    {"PTSTUTULMASANIYE", "120"},
};

const Oge kBariyerAyarlari[] = {
    {"GIRISBARIYER", "False"}, {"GIRISBIT", "0"},     {"GIRISSURE", "3"},    {"CIKISBARIYER", "False"},
    {"CIKISBIT", "1"},         {"CIKISSURE", "3"},    {"GIRCOMPORT", "1"},   {"GIRBAUD", "6"},
    {"GIRDATABIT", "4"},       {"GIRSTOPBIT", "0"},   {"GIRAKTIFSURE", "15"}, {"GIROTOKULLAN", "0"},
    {"CIKCOMPORT", "1"},       {"CIKBAUD", "6"},      {"CIKDATABIT", "4"},   {"CIKSTOPBIT", "0"},
    {"CIKAKTIFSURE", "15"},    {"CIKOTOKULLAN", "0"}, {"BARIYERDRM", "2"},
};

} // namespace

TOturum& ProgramOturumu() {
    static TOturum oturum;
    return oturum;
}

void TOturum::AyarlariYukle() {
    // The stores start again from their definition, as a new workstation
    // does; whoever keeps a reference to them sees the new ones.
    for (TMvStorage* depo : {&FsAyar, &FsAyarBariyer}) {
        std::destroy_at(depo);
        std::construct_at(depo);
    }
    for (const auto& [ad, deger] : kIstasyonAyarlari)
        FsAyar.AddItem(QString::fromUtf8(ad), qstrcmp(ad, "YEDEKDIZIN") == 0 ? ProgramKlasoru() + QStringLiteral("Yedek/")
                                                                               : QString::fromUtf8(deger));
    FsAyar.Loaded();
    for (const auto& [ad, deger] : kBariyerAyarlari)
        FsAyarBariyer.AddItem(QString::fromUtf8(ad), QString::fromUtf8(deger));
    FsAyarBariyer.Loaded();
    const QString dizin = IniDizini();
    FsAyar.SetFileName(dizin + QStringLiteral("vandrelayar.Ini"));
    FsAyar.SetActive(true);
    FsAyarBariyer.SetFileName(dizin + QStringLiteral("bariyer.ini"));
}

bool TOturum::DepoAcik(const TMvStorage& Depo, const QString& Anahtar) {
    const QString v = Depo.ReadValue(Anahtar).trimmed();
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

bool TOturum::AyarAcik(const QString& Anahtar) const { return DepoAcik(FsAyar, Anahtar); }

int TOturum::AyarSayi(const QString& Anahtar, int Varsayilan) const {
    bool ok = false;
    const int n = FsAyar.ReadValue(Anahtar).trimmed().toInt(&ok);
    return ok ? n : Varsayilan;
}

QVariant TOturum::ParkAyari(const char* Alan) {
    TD_Genel& v = *D_Genel;
    if (!v.Ayar_Ds.active())
        v.Ayar_Ds.open();
    if (v.Ayar_Ds.isEmpty() || !v.Ayar_Ds.findField(QString::fromLatin1(Alan)))
        return {};
    return v.Ayar_Ds.fieldByName(QString::fromLatin1(Alan)).value();
}

int TOturum::ParkAyariSayi(const char* Alan) {
    bool ok = false;
    const double d = ParkAyari(Alan).toDouble(&ok);
    return ok ? static_cast<int>(d) : 0;
}
