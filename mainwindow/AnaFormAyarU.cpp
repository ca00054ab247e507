// The two settings stores of the main window: their items with the values
// a new workstation starts with, in the order they are written to the file.
#include "mainwindow/AnaFormAyarU.h"
#include "mainwindow/AnaFormU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"

#include <utility>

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
};

const Oge kBariyerAyarlari[] = {
    {"GIRISBARIYER", "False"}, {"GIRISBIT", "0"},     {"GIRISSURE", "3"},    {"CIKISBARIYER", "False"},
    {"CIKISBIT", "1"},         {"CIKISSURE", "3"},    {"GIRCOMPORT", "1"},   {"GIRBAUD", "6"},
    {"GIRDATABIT", "4"},       {"GIRSTOPBIT", "0"},   {"GIRAKTIFSURE", "15"}, {"GIROTOKULLAN", "0"},
    {"CIKCOMPORT", "1"},       {"CIKBAUD", "6"},      {"CIKDATABIT", "4"},   {"CIKSTOPBIT", "0"},
    {"CIKAKTIFSURE", "15"},    {"CIKOTOKULLAN", "0"}, {"BARIYERDRM", "2"},
};

} // namespace

void TAnaF::AyarDepolariniTanimla() {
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

bool TAnaF::DepoAcik(const TMvStorage& Depo, const QString& Anahtar) {
    const QString v = Depo.ReadValue(Anahtar).trimmed();
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

bool TAnaF::AyarAcik(const QString& Anahtar) const { return DepoAcik(FsAyar, Anahtar); }

int TAnaF::AyarSayi(const QString& Anahtar, int Varsayilan) const {
    bool ok = false;
    const int n = FsAyar.ReadValue(Anahtar).trimmed().toInt(&ok);
    return ok ? n : Varsayilan;
}

QVariant TAnaF::ParkAyari(const char* Alan) {
    TD_Genel& v = *D_Genel;
    if (!v.Ayar_Ds.active())
        v.Ayar_Ds.open();
    if (v.Ayar_Ds.isEmpty() || !v.Ayar_Ds.findField(QString::fromLatin1(Alan)))
        return {};
    return v.Ayar_Ds.fieldByName(QString::fromLatin1(Alan)).value();
}

int TAnaF::ParkAyariSayi(const char* Alan) {
    bool ok = false;
    const double d = ParkAyari(Alan).toDouble(&ok);
    return ok ? static_cast<int>(d) : 0;
}

bool IlkAyarlar(TAnaF& AnaF) {
    const auto ayarlar = AnaF.FormAcicilar.find(QStringLiteral("TK_PrgAyarF"));
    if (ayarlar == AnaF.FormAcicilar.end() || !ayarlar->second)
        return true;
    while (D_Genel && D_Genel->Vandrel_DB.connected()) {
        db::DataSet& a = D_Genel->Ayar_Ds;
        if (!a.active())
            a.open();
        if (!a.isEmpty() && !a.fieldByName(QStringLiteral("PARKADI")).asString().trimmed().isEmpty())
            return true;
        if (MesajKutusu(QStringLiteral("Programı kullanmaya başlamadan önce bazı ayarları yapmalısınız"),
                        QStringLiteral("Bilgi"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return false;
        if (!a.editing()) {
            if (a.isEmpty())
                a.append();
            else
                a.edit();
        }
        ayarlar->second();
    }
    return true;
}
