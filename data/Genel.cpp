#include "data/Genel.h"

#include "platform/db/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/ProgramFolders.h"
#include "platform/ui/MessageService.h"

#include <QFile>

#include <cmath>

QDateTime ProgramZamani;
QDate ProgramTarihi;
QTime ProgramSaati;

QString KullaniciAdi;
QString PersonelAdi;
QString PersonelSoyadi;
int PersonelModu = 0;
QStringList YetkiListesi;
bool YetkiliGiris = false;

QString ParaFormati = QStringLiteral(",0.00;-,0.00");
QString SayiFormati = QStringLiteral("0.00;-0.00");
int OndalikBasamak = 2;

bool YetkiVarMi(const QString& YetkiAdi) {
    if (YetkiliGiris)
        return true;
    return YetkiListesi.contains(YetkiAdi, Qt::CaseInsensitive);
}

namespace {
using ui::Messages;

int toId(Messages::Answer a) {
    switch (a) {
    case Messages::Answer::Ok: return IDOK;
    case Messages::Answer::Cancel: return IDCANCEL;
    case Messages::Answer::Yes: return IDYES;
    case Messages::Answer::No: return IDNO;
    }
    return IDCANCEL;
}
} // namespace

int BilgiMesaji(const QString& Mesaj) {
    return toId(Messages::ask(QStringLiteral("Bilgi"), Mesaj, Messages::Buttons::Ok, Messages::Icon::Information,
                              Messages::Answer::Ok));
}

int EvetHayirSor(const QString& Mesaj) {
    return toId(Messages::ask(QStringLiteral("Soru"), Mesaj, Messages::Buttons::YesNo, Messages::Icon::Question,
                              Messages::Answer::No));
}

int MesajSoruIptal(const QString& Mesaj) {
    return toId(Messages::ask(QStringLiteral("Soru"), Mesaj, Messages::Buttons::YesNoCancel,
                              Messages::Icon::Question, Messages::Answer::Yes));
}

void HassasiyetAyarla(int N) {
    const QString zeros = QStringLiteral("00000").left(std::clamp(N, 0, 5));
    ParaFormati = QStringLiteral(",0.") + zeros + QStringLiteral(";-,0.") + zeros;
    SayiFormati = QStringLiteral("0.") + zeros + QStringLiteral(";-0.") + zeros;
    OndalikBasamak = N;
}

QString ProgramKlasoru() { return sys::ProgramFolders::programDir(); }
QString DataDizini() { return sys::ProgramFolders::dataDir(); }
QString IniDizini() { return sys::ProgramFolders::iniDir(); }
QString TempDizini() { return sys::ProgramFolders::tempDir(); }
QString DefDizaynDizini() { return sys::ProgramFolders::defDizaynDir(); }

void YenidenAc(db::DataSetBase& DataSet) {
    DataSet.close();
    DataSet.open();
}

bool DuzenlemedeMi(db::DataSetBase& DataSet) { return DataSet.editing(); }

namespace {

// Day serial of the classic date-time: days since 30.12.1899, the time of
// day as the fraction.
const QDateTime kSerialEpoch(QDate(1899, 12, 30), QTime(0, 0));

double toSerial(const QDateTime& dt) {
    return static_cast<double>(kSerialEpoch.msecsTo(dt)) / 86400000.0;
}

QDateTime fromSerial(double v) {
    return kSerialEpoch.addMSecs(static_cast<qint64>(std::llround(v * 86400000.0)));
}

QString exportText(db::Field& f) {
    if (f.isNull())
        return QString();
    switch (f.type()) {
    case db::FieldType::Float: return QString::number(f.asFloat(), 'g', 15);
    case db::FieldType::Date:
    case db::FieldType::Time:
    case db::FieldType::DateTime: {
        QDateTime dt;
        if (f.type() == db::FieldType::Date) dt = QDateTime(f.asDate(), QTime(0, 0));
        else if (f.type() == db::FieldType::Time) dt = QDateTime(kSerialEpoch.date(), f.asTime());
        else dt = f.asDateTime();
        return QString::number(toSerial(dt), 'g', 15);
    }
    case db::FieldType::Boolean: return f.value().toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default: return f.asString();
    }
}

} // namespace

void MemDataIniKaydet(db::MemTable& Tablo, const QString& Dosya) {
    QFile::remove(Dosya);
    ini::IniFile ini(Dosya);
    ini.setAutoSave(false);
    Tablo.disableControls();
    const db::Bookmark where = Tablo.bookmark();
    Tablo.first();
    int no = 0;
    while (!Tablo.eof()) {
        ++no;
        const QString section = QStringLiteral("RecNo") + QString::number(no);
        for (int i = 0; i < Tablo.fieldCount(); ++i) {
            db::Field& f = Tablo.field(i);
            if (!f.calculated())
                ini.writeString(section, f.name(), exportText(f));
        }
        Tablo.next();
    }
    ini.save();
    Tablo.gotoBookmark(where);
    Tablo.enableControls();
}

void MemDataIniYukle(db::MemTable& Tablo, const QString& Dosya) {
    ini::IniFile ini(Dosya);
    if (!Tablo.active())
        Tablo.open();
    Tablo.emptyTable();
    for (const QString& section : ini.sections()) {
        Tablo.append();
        for (const QString& key : ini.keys(section)) {
            db::Field* f = Tablo.findField(key);
            const QString text = ini.readString(section, key, QString());
            if (!f || f->calculated() || text.isEmpty())
                continue;
            try {
                switch (f->type()) {
                case db::FieldType::Float:
                case db::FieldType::Integer:
                case db::FieldType::BigInt: {
                    bool ok = false;
                    const double v = text.toDouble(&ok);
                    if (ok) f->setValue(v);
                    break;
                }
                case db::FieldType::Date:
                case db::FieldType::Time:
                case db::FieldType::DateTime: {
                    bool ok = false;
                    const double v = text.toDouble(&ok);
                    if (ok) f->setValue(fromSerial(v));
                    break;
                }
                case db::FieldType::Boolean: {
                    const QString t = text.toLower();
                    f->setValue(t == "-1" || t == "1" || t == "true");
                    break;
                }
                default: f->setValue(text); break;
                }
            } catch (const std::exception&) {
                // a value that cannot be read is skipped; the rest of the record stays
            }
        }
        Tablo.post();
    }
    Tablo.first();
}
