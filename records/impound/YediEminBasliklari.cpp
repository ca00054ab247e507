/*
 * Turns the impound record's field names into Turkish captions for lists and grids. Two fixed
 * tables hold the data. kBasliklar pairs each field name with its caption. kIsaretler pairs each
 * flag field with a display format. YediEminListeBasligi looks up one caption by a linear scan.
 * YediEminListeBasliklari writes every caption and flag format into a data set's field properties.
 * The tables are read-only, so the functions keep no state and can be called in any order.
 */
#include "records/impound/YediEminBasliklari.h"

#include <utility>

namespace {

// Each pair is a field name in plain ASCII and a caption in UTF-8. The comment lines only group
// the entries. A name listed twice would give YediEminListeBasligi the first caption, while
// YediEminListeBasliklari would leave the later caption on the field. Every flag name in
// kIsaretler also appears here, so a flag column gets both a caption and a format.
const std::pair<const char*, const char*> kBasliklar[] = {
    // papers, arrival and the tow
    {"BLYEKODU", "Bil. Kodu"},
    {"EVRAKNO", "Evrak No"},
    {"EVRAKTARIHI", "Evrak Tarihi"},
    {"RPLAKA", "Araç Plakası"},
    {"ARACGELISTARIHI", "Giriş Tarihi"},
    {"ARACGELISZAMANI", "Giriş Zamanı"},
    {"YEACIKLAMA", "Açıklama"},
    {"VANDRELTARIFESI", "Vandrel Tarifesi"},
    {"TOPLAMODENMESIGEREKEN", "Çekici Ücreti"},
    {"RARACTIPI", "Araç Tipi"},
    {"ZAMANISLEM", "Getirme Zamanı"},
    {"MESAFEMIKTAR", "Mesafe"},
    {"MESAFE", "Mesafe Birimi"},
    {"EKUCRET", "Ek Ücret"},
    {"EKUCRET_ACIKLAMA", "Ek Ücret Açıklaması"},
    {"CEKICININALDIGIYER", "Çekicinin Aracı Aldığı Yer"},
    {"TESLIMALANVANDREL", "T. Alan Oto. Görevlisi"},
    {"ARACIMENEDENBIRIM", "Aracı Men Eden Birim"},
    {"MAKNO", "Mak. No"},
    {"MENADRESI", "Men Edildiği Adres"},
    {"ARACTRAFIKTEN", "Araç Trafikten"},
    {"MENNEDENI", "Trafikten Men Nedeni"},
    {"ARACTABULUNAN", "Araçta Bulunan"},
    {"FIILIHACIZ", "Fiili Haciz"},
    {"ILGILIKURUMDOSYA", "İlgili Kuruma Dosya"},
    {"ILGILIKURUMEVRAKNO", "İlgili Kurum Evrak No"},
    {"ILGILIKURUM", "İlgili Kurum"},
    {"DIGERARACPLAKA", "Diğer Araç Plaka"},
    {"KISAISIMLER", "Kısa İsimler"},
    // the exit
    {"CIKISACIKLAMA", "Araç Çıkış Açıklama"},
    {"TESLIMEDENVANDREL", "Teslim Eden Vandrel Görevlisi"},
    {"CIKISBELGETARIHI", "Çıkış Belge Tarihi"},
    {"CIKISBELGENO", "Çıkış Belge Numarası"},
    {"CIKISTARIHI", "Çıkış Tarihi"},
    {"CIKISZAMANI", "Çıkış Zamanı"},
    {"TESLIMALAN", "Teslim Alan"},
    {"CIKISTALIMATIVERENBIRIMADI", "Çıkış Talimatı Veren Birim"},
    {"FATURANO", "Fatura No"},
    {"VANDRELTUCRET", "Vandrel Ücreti"},
    {"GUNFARKI", "Gün Farkı"},
    // flags
    {"KAZALI_", "Kazalı"},
    {"OLUMULU_", "Ölümlü"},
    {"ARACLI_", "Araçlı Kaza"},
    {"GUNDUZ_", "Gündüz"},
    {"GECE_", "Gece"},
    {"HACIZ_", "Haciz"},
    {"GUVENLI_", "Güvenlik"},
    // the driver's licence
    {"EADI", "Eh. Adı"},
    {"ESOYADI", "Eh. Soyadı"},
    {"EVERIYER", "Eh. Verildiği Yer"},
    {"EBELGENO", "Eh. Belge No"},
    {"EVERITARIH", "Eh. Veriliş Tarihi"},
    {"ECIHAZ", "Eh. Cihaz"},
    {"ESINIFI", "Eh. Sınıfı"},
    {"EIL_ILCE", "Eh. İl / İlçe"},
    {"EMAHALLE", "Eh. Mahalle"},
    {"ECILT", "Eh. Cilt"},
    {"ESAYFA", "Eh. Sayfa"},
    {"EKUTUK", "Eh. Kütük"},
    {"EBABA", "Eh. Baba Adı"},
    {"EANNE", "Eh. Anne Adı"},
    {"EDOGUMYERI", "Eh. Doğum Yeri"},
    {"EDOGUMTARIHI", "Eh. Doğum Tarihi"},
    {"EKAN", "Eh. Kan Grubu"},
    {"EDUZENLEYEN", "Eh. Düzenleyen"},
    {"TCKIMLIKNO", "Eh. TC Kimlik No"},
    // the registration
    {"RVERILDIGIYER", "Ruh. Verildiği Yer"},
    {"RTEHSCILSIRA", "Ruh. Tescil Sıra No"},
    {"RMARKA", "Ruh. Marka"},
    {"RTICARIADI", "Ruh. Ticari Adı"},
    {"RCINSI", "Ruh. Cinsi"},
    {"RMOTORNO", "Ruh. Motor No"},
    {"RSASENO", "Ruh. Şase No"},
    {"RNETAGIRLIK", "Ruh. Net Ağırlık"},
    {"RKATARAGIRLIGI", "Ruh. Katar Ağırlığı"},
    {"RKOLTUKSAYISI", "Ruh. Koltuk Sayısı"},
    {"RSILIDIRHACMI", "Ruh. Silindir Hacmi"},
    {"RYAKIT", "Ruh. Yakıt"},
    {"RKULLANIMAMACI", "Ruh. Kullanım Amacı"},
    {"RILKTESCILTARIHI", "Ruh. İlk Tescil Tarihi"},
    {"RTESCILTARIHI", "Ruh. Tescil Tarihi"},
    {"RMODELARACSINIF", "Ruh. Model / Sınıf"},
    {"RARACRENGI", "Ruh. Araç Rengi"},
    {"RRENK", "Ruh. Renk"},
    {"RAZAMIYUK", "Ruh. Azami Yüklü Ağırlık"},
    {"RROAZAMIYUK", "Ruh. Römork Azami Yük"},
    {"RAYAKTAYOLCU", "Ruh. Ayakta Yolcu"},
    {"RMOTORGUCU", "Ruh. Motor Gücü"},
    {"RGUCAGO", "Ruh. Güç / Ağırlık"},
    {"RTIPONAYNO", "Ruh. Tip Onay No"},
    {"RTCKIMLIKVERGINO", "Ruh. Tc Kimlik No / Vergi No"},
    {"RSOYADIUNVAN", "Ruh. Soyadı / Ünvanı"},
    {"RADI", "Ruh. Adı"},
    {"RADRESI", "Ruh. Adresi"},
    {"RARACHAKSAHIBI", "Ruh. Araç Üzerinde Hak Sahibi"},
    {"RNOTERSATISTARIH", "Ruh. Noter Satış Tarihi"},
    {"RNOTERSATISNO", "Ruh. Noter Satış No"},
    {"RNOTERINADI", "Ruh. Noterin Adı"},
    {"RONAYLAYANSICIL", "Ruh. Onaylayan Sicil"},
    {"RBELGESERINO", "Ruh. Belge Seri No"},
    {"RDIGERBILGILER", "Ruh. Diğer Bilgiler"},
    // the truck, the removing team, the firm and the release team
    {"ARACTANIM", "Çekici"},
    {"CEKICIPLAKA", "Çekici Plaka"},
    {"CEKICIMARKA", "Çekici Marka"},
    {"SOFOR", "Şoför"},
    {"CEKICITEL", "Çekici Tel"},
    {"CEKICICEP", "Çekici Cep"},
    {"FIRMA", "Firma"},
    {"EKIPTANIM", "Men Eden Ekip"},
    {"KARAKOL", "Karakol"},
    {"K_TEL1", "Ekip Tel"},
    {"EKIPAMIRADI", "Ekip Amiri Adı"},
    {"EKIPAMIRSOYADI", "Ekip Amiri Soyadı"},
    {"CIKISEKIPTANIM", "Çıkış Talimatı Veren Ekip"},
    {"CIKISKARAKOL", "Çıkış Talimatı Veren Karakol"},
};

// Each format holds two texts split by a semicolon, such as "Kazalı;Kazasız". The "X;" entries
// have an empty second text. Adding a flag here without a caption in kBasliklar leaves its column
// with only a format.
const std::pair<const char*, const char*> kIsaretler[] = {
    {"KAZALI_", "Kazalı;Kazasız"}, {"OLUMULU_", "Ölümlü;Ölümsüz"}, {"ARACLI_", "Araçlı Kaza;Araçsız Kaza"},
    {"GUNDUZ_", "X;"},             {"GECE_", "X;"},                {"HACIZ_", "X;"},
    {"GUVENLI_", "X;"},
};

} // namespace

// The comparison is exact and case-sensitive. For example, "GUNFARKI" returns "Gün Farkı", while
// "gunfarki" or any field not in the table returns an empty QString. Each call walks the whole
// table until it finds a match, so callers that caption many columns should prefer
// YediEminListeBasliklari.
QString YediEminListeBasligi(const QString& Alan) {
    for (const auto& [alan, baslik] : kBasliklar)
        if (Alan == QLatin1String(alan))
            return QString::fromUtf8(baslik);
    return {};
}

// The first loop sets displayLabel for every table entry. The second loop sets only displayFormat
// for the flags. Because the two loops touch different properties, their order does not change the
// result. Labels the data set already had for these fields are overwritten.
void YediEminListeBasliklari(db::DataSetBase& Liste) {
    for (const auto& [alan, baslik] : kBasliklar)
        Liste.props(QString::fromLatin1(alan)).displayLabel = QString::fromUtf8(baslik);
    for (const auto& [alan, isaret] : kIsaretler)
        Liste.props(QString::fromLatin1(alan)).displayFormat = QString::fromUtf8(isaret);
}
