/*
 * Builds the bulk SMS data that the SMS window uses: the layouts of the recipient and template
 * tables, the subscription-end notice, the personal preview and the batch file.
 * AboneleriSmsListesineAktar fills the recipient table from subscriber rows and stores each row's
 * notice in MESAJ. SmsOzelMesaj and SmsGonderimSatirlari then read that table together with the
 * template, and SmsGonderimDosyasiYaz writes the resulting lines to disk. Line breaks are brought
 * to CR LF before any placeholder is replaced.
 */
#include "records/sms/TopluSmsU.h"

#include "components/ListeFormAraclari.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/sys/Clock.h"
#include "platform/sys/IoError.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"
#include "platform/text/Turkish.h"

#include <QDir>
#include <QScopeGuard>

namespace {

// Every line break (CR LF, CR or LF) as one CR LF, as the memo keeps it.
QString satirSonlariCrLf(QString s) {
    // CR LF must be folded first: replacing a lone CR first would turn "a\r\nb" into "a\n\nb", two
    // breaks instead of one.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return s;
}

// A field of a batch line: its separator, tabs and line breaks as blanks.
QString alan(const QVariant& v) {
    QString s = v.toString();
    // Changed in place through the reference; every other character, including other control
    // characters, is kept.
    for (QChar& c : s)
        if (c == u'|' || c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return s;
}

} // namespace

QString SmsHataliNumara() { return QStringLiteral("????????????"); }

QDate SmsBugun() { return ProgramTarihi.isValid() ? ProgramTarihi : sys::Clock::currentDateTime().date(); }

void SmsAliciTablosuKur(db::MemTable& Tablo) {
    Tablo.addField(QStringLiteral("GONDER"), db::FieldType::Boolean);
    Tablo.addField(QStringLiteral("ADI"), db::FieldType::String, 25);
    Tablo.addField(QStringLiteral("SOYADI"), db::FieldType::String, 25);
    Tablo.addField(QStringLiteral("GSM"), db::FieldType::String, 25);
    Tablo.addField(QStringLiteral("DUZGUNCEPTEL"), db::FieldType::String, 30);
    Tablo.addField(QStringLiteral("DURUM"), db::FieldType::String, 10);
    Tablo.addField(QStringLiteral("MESAJ"), db::FieldType::String, SmsEnFazla);
    Tablo.addField(QStringLiteral("BLKODU"), db::FieldType::Float);
    Tablo.addField(QStringLiteral("AboneBitis"), db::FieldType::Date);
    // Batch lines read only DUZGUNCEPTEL, never GSM, so a number edited by hand in the grid
    // reaches the file only through this hook.
    Tablo.beforePost = [](db::DataSetBase& t) {
        t.fieldByName(QStringLiteral("DUZGUNCEPTEL"))
            .setValue(GsmNumaraDuzelt(t.fieldByName(QStringLiteral("GSM")).asString()));
    };
}

void SmsSablonTablosuKur(db::MemTable& Tablo) {
    Tablo.addField(QStringLiteral("MESAJ"), db::FieldType::String, SmsEnFazla);
}

QString AbonelikBitisMesaji(const QDate& Bitis, const QDate& Bugun, int Gun) {
    if (!Bitis.isValid() || !Bugun.isValid())
        return QString();
    // Days from Bugun to Bitis: an end 5 days ahead gives 5, and with Gun 7 the first notice says
    // 5 days are left; an end 3 days back gives -3 and the second notice. An end on Bugun itself
    // gives 0, which takes the second notice.
    const qint64 kalan = Bugun.daysTo(Bitis);
    // A negative Gun counts as 0, so then only an end falling on Bugun gets a notice.
    const qint64 sinir = std::max(Gun, 0);
    const QString tarih = text::formatDate(Bitis);
    if (kalan > 0 && kalan <= sinir)
        return QStringLiteral("Aboneliginizin bitmesine ") + QString::number(kalan) +
               QStringLiteral(" gun kaldi.Aboneliginiz ") + tarih + QStringLiteral(" tarihinde sona erecektir.");
    if (kalan <= 0 && -kalan <= sinir)
        return QStringLiteral("Aboneliginizin suresi ") + tarih + QStringLiteral(" tarihinde dolmustur.");
    return QString();
}

void AboneleriSmsListesineAktar(db::DataSetBase& Kaynak, db::MemTable& Alicilar, const QDate& Bugun, int Gun) {
    // The table is emptied first, so a new import replaces the list rather than adding to it.
    BellekTabloBosalt({&Alicilar});
    Kaynak.disableControls();
    Alicilar.disableControls();
    // The guard enables both datasets again even when a field lookup throws, in the reverse order
    // of disabling.
    const auto bitir = qScopeGuard([&] {
        Alicilar.enableControls();
        Kaynak.enableControls();
    });
    auto ata = [&](const char* Hedef, const char* Kaynakta) {
        Alicilar.fieldByName(QString::fromLatin1(Hedef)).setValue(Kaynak.fieldByName(QString::fromLatin1(Kaynakta)).value());
    };
    for (Kaynak.first(); !Kaynak.eof(); Kaynak.next()) {
        // A blank or all-space mobile number adds no row at all.
        if (Kaynak.fieldByName(QStringLiteral("CEPTEL")).asString().trimmed().isEmpty())
            continue;
        Alicilar.append();
        ata("BLKODU", "BLABONEKODU");
        ata("ADI", "ADI");
        ata("SOYADI", "SOYADI");
        ata("GSM", "CEPTEL");
        ata("AboneBitis", "ABONELIKBITIS");
        const QVariant bitis = Kaynak.fieldByName(QStringLiteral("ABONELIKBITIS")).value();
        // MESAJ holds the notice, empty outside the window; "#3" in the template is replaced by
        // this text.
        Alicilar.fieldByName(QStringLiteral("MESAJ")).setValue(AbonelikBitisMesaji(bitis.toDate(), Bugun, Gun));
        Alicilar.fieldByName(QStringLiteral("GONDER")).setValue(true);
        // Posting runs the beforePost hook of SmsAliciTablosuKur, so DUZGUNCEPTEL is filled here.
        Alicilar.post();
    }
    Alicilar.first();
}

QString SmsOzelMesaj(const QString& Sablon, const QString& Adi, const QString& Soyadi, const QString& Mesaj) {
    QString s = satirSonlariCrLf(Sablon);
    s.replace(QStringLiteral("#1"), Adi);
    s.replace(QStringLiteral("#2"), Soyadi);
    s.replace(QStringLiteral("#3"), satirSonlariCrLf(Mesaj));
    return SmsMetinTemizle(s).left(SmsEnFazla);
}

QStringList SmsGonderimSatirlari(const QString& Sablon, db::MemTable& Alicilar) {
    QString ilk = satirSonlariCrLf(Sablon);
    // The template must stay on the file's first line, so its breaks become single blanks.
    ilk.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QStringList satirlar{ilk};
    if (!Alicilar.active())
        return satirlar;
    // A row still being edited is posted so that its typed values, and the DUZGUNCEPTEL made by
    // the post, are in the batch.
    if (Alicilar.editing())
        Alicilar.post();
    // Values are read by row index; the loop never calls first or next, so it does not move the
    // table's current row.
    const auto deger = [&](int Satir, const char* Ad) {
        return Alicilar.fieldValue(Satir, Alicilar.fieldByName(QString::fromLatin1(Ad)).index());
    };
    for (int r = 0; r < Alicilar.recordCount(); ++r) {
        const QString numara = alan(deger(r, "DUZGUNCEPTEL"));
        // SmsHataliNumara is made only of "?", so a number marked unusable never reaches the file.
        if (!deger(r, "GONDER").toBool() || numara.isEmpty() || numara.contains(u'?'))
            continue;
        const QString adi = alan(deger(r, "ADI"));
        const QString soyadi = alan(deger(r, "SOYADI"));
        // For example, a ticked row with the number N, Ali and Kaya and an empty MESAJ gives
        // "N|Ali Kaya|Ali|Kaya|".
        satirlar << QStringList{numara, adi + u' ' + soyadi, adi, soyadi, alan(deger(r, "MESAJ"))}.join(u'|');
    }
    return satirlar;
}

QString SmsGonderimDosyasiYaz(const QString& Klasor, const QDateTime& Zaman, const QStringList& Satirlar) {
    const QString klasor = QDir(Klasor).filePath(QStringLiteral("SMS"));
    if (!QDir().mkpath(klasor))
        throw sys::IoError(QStringLiteral("Cannot create folder: ") + klasor);
    // The name is only as fine as a second, so two batches written in the same second get the same
    // name.
    const QString ad = Zaman.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".txt");
    QByteArray icerik;
    for (const QString& s : Satirlar)
        icerik += text::toCp1254(s) + QByteArrayLiteral("\r\n");
    const QString yol = QDir(klasor).filePath(ad);
    QString hata;
    if (!sys::writeWholeFile(yol, icerik, &hata))
        throw sys::IoError(QStringLiteral("Disk write error: ") + yol + QStringLiteral(" ") + hata);
    return ad;
}
