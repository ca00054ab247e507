#include "records/import/ExcelAboneAktarimi.h"

#include "components/MvExcel.h"
#include "data/D_GenelU.h"
#include "platform/db/BeforeRollback.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1254.h"
#include "platform/text/Turkish.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <QElapsedTimer>
#include <QScopeGuard>

namespace {

// While it lives, the plain information boxes (one OK button) of the record
// rules are taken down instead of shown; questions still reach the user
// (or the responder that was there before).
class KutuToplayici {
public:
    KutuToplayici() {
        onceki_ = ui::Messages::setResponder([this](const ui::MessageRecord& r) { return cevapla(r); });
    }
    ~KutuToplayici() { ui::Messages::setResponder(onceki_); }
    KutuToplayici(const KutuToplayici&) = delete;
    KutuToplayici& operator=(const KutuToplayici&) = delete;

    // The texts taken since the last call, one line each.
    QStringList al() { return std::exchange(metinler_, {}); }

private:
    ui::Messages::Answer cevapla(const ui::MessageRecord& r) {
        if (r.balloon)
            return ui::Messages::Answer::Ok;
        if (r.buttons == ui::Messages::Buttons::Ok) {
            QString t = r.text;
            t.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
            metinler_ << t.trimmed();
            return ui::Messages::Answer::Ok;
        }
        if (onceki_)
            return onceki_(r);
        ui::Messages::setResponder({});
        const ui::Messages::Answer a = ui::Messages::ask(r.caption, r.text, r.buttons, r.icon, r.defaultAnswer);
        ui::Messages::setResponder([this](const ui::MessageRecord& x) { return cevapla(x); });
        return a;
    }

    ui::Messages::Responder onceki_;
    QStringList metinler_;
};

// Rows written between two commits.
constexpr int kParti = 500;
// How often the workstation's events are served during an import.
constexpr qint64 kOlayAraligiMs = 20;

// Whether a subscriber has the plate, through `q` (prepared once for all
// rows, in the import's transaction: rows of the batch not yet committed
// count too).
bool plakaVar(db::Statement& q, const QString& Plaka) {
    q.setParam(QStringLiteral("PLAKA"), Plaka);
    q.execute();
    const bool var = q.fetch() && q.value(0).toInt() > 0;
    q.close();
    return var;
}

// Why the database would not store `Metin` as it stands: a NUL ends the
// text there, a character code page 1254 has no byte for becomes "?".
// Empty when it would be stored unchanged. A character that is not seen
// (a direction mark turns the rest of the line round) is named by its code.
QString degismeNedeni(const QString& Metin) {
    if (const qsizetype nul = Metin.indexOf(QChar(0)); nul >= 0)
        return QStringLiteral("metnin %1. karakteri NUL (boş karakter); metin orada kesilirdi.").arg(nul + 1);
    const QChar c = text::firstUnencodable(Metin);
    if (c.isNull())
        return QString();
    if (c.isHighSurrogate() || (c.isPrint() && c.category() != QChar::Other_Format))
        return text::cp1254Refusal(Metin);
    return QStringLiteral("U+%1 kodlu görünmeyen karakter Türkçe kod sayfasında (1254) bulunmadığı için yazılamaz.")
        .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
}

QString hataMetni(const std::exception& e) {
    if (const auto* d = dynamic_cast<const EMvExcelHatasi*>(&e))
        return d->Mesaj();
    return QString::fromUtf8(e.what());
}

} // namespace

const QStringList& SutunHarfleri() {
    static const QStringList harfler = [] {
        QStringList l;
        for (const QString& on : {QString(), QStringLiteral("A"), QStringLiteral("B")})
            for (char c = 'A'; c <= 'Z'; ++c)
                l << on + QLatin1Char(c);
        return l;
    }();
    return harfler;
}

int SutunNo(const QString& Harf) { return static_cast<int>(SutunHarfleri().indexOf(Harf)) + 1; }

TAktarimSonucu AboneleriAktar(TMvExcel& Excel, const std::vector<TAktarimAlani>& Alanlar, int IlkSatir,
                              const std::function<void(int)>& SatirBitti, const std::function<bool()>& Durdur) {
    TD_Genel& v = *D_Genel;
    db::DataSet& ds = v.Abone_Ds;
    TAktarimSonucu Sonuc;
    if (!ds.active())
        ds.open();
    KutuToplayici kutular;
    db::Transaction& tr = ds.transaction();
    tr.ensureStarted();
    db::Statement plakaSorgusu(v.Vandrel_DB, &tr);
    plakaSorgusu.prepare(QStringLiteral("SELECT COUNT(*) FROM ABONE WHERE UPPER(PLAKA) = :PLAKA"));

    // The rows are committed in batches, each row under a savepoint of its
    // own: a row the database refuses is undone alone, the rows before it
    // in its batch stay. Meanwhile the record's own commit after each post,
    // its rollback on cancel (which would take the batch with it) and its
    // reload of the vehicles at every new row are left out; the vehicles
    // are read once at the end.
    const db::DataSetBase::Handler oncekiPost = ds.afterPost, oncekiCancel = ds.afterCancel,
                                   oncekiScroll = ds.afterScroll;
    ds.afterPost = nullptr;
    ds.afterScroll = nullptr;
    ds.afterCancel = [&v](db::DataSetBase&) {
        if (v.Arac_Ds.editing())
            v.Arac_Ds.cancel();
    };
    int partide = 0;
    auto partiyiYaz = [&] {
        if (partide > 0)
            tr.commitRetaining();
        partide = 0;
    };
    const auto geriKoy = qScopeGuard([&] {
        ds.afterPost = oncekiPost;
        ds.afterCancel = oncekiCancel;
        ds.afterScroll = oncekiScroll;
    });
    auto satiriGeriAl = [&] {
        try {
            db::Statement::executeImmediate(v.Vandrel_DB, tr, QStringLiteral("ROLLBACK TO SAVEPOINT AKTARIM_SATIRI"));
        } catch (const std::exception& e) {
            Sonuc.Hatalar << hataMetni(e);
        }
    };
    // The workstation's events are served every few milliseconds with the
    // rows of the batch not yet committed. What they do meanwhile with the
    // shared transaction must not take those rows with it: a commit keeps
    // them anyway, and before a rollback (an entry given up) whatever came
    // after the savepoint set here is undone and the rows are committed,
    // so the rollback takes only its own work.
    auto olaylariSun = [&](int Islenen) {
        const bool korunacak = partide > 0;
        if (korunacak) {
            db::Statement::executeImmediate(v.Vandrel_DB, tr, QStringLiteral("SAVEPOINT AKTARIM_OLAYLARI"));
            db::setBeforeRollback(tr, [&](db::Transaction& t) {
                if (partide == 0)
                    return;
                try {
                    db::Statement::executeImmediate(v.Vandrel_DB, t,
                                                    QStringLiteral("ROLLBACK TO SAVEPOINT AKTARIM_OLAYLARI"));
                } catch (const std::exception&) {
                    // gone with a commit meanwhile: the rows are committed
                    partide = 0;
                    return;
                }
                try {
                    t.commitRetaining();
                    partide = 0;
                } catch (const std::exception& e) {
                    Sonuc.Hatalar << hataMetni(e);
                }
            });
        }
        const auto kaldir = qScopeGuard([&] { db::setBeforeRollback(tr, {}); });
        SatirBitti(Islenen);
        if (korunacak && partide > 0 && tr.active()) {
            try {
                db::Statement::executeImmediate(v.Vandrel_DB, tr,
                                                QStringLiteral("RELEASE SAVEPOINT AKTARIM_OLAYLARI ONLY"));
            } catch (const std::exception&) {
                // gone with a commit meanwhile
            }
        }
    };
    // Only the rows that hold a value are visited: an empty row costs
    // nothing and is not listed, however far down the last row lies.
    const int SonSatir = Excel.UsedRows();
    QElapsedTimer olaylar;
    olaylar.start();
    for (int r = Excel.SonrakiDoluSatir(std::max(1, IlkSatir)); r > 0 && r <= SonSatir;
         r = r < SonSatir ? Excel.SonrakiDoluSatir(r + 1) : 0) {
        db::Statement::executeImmediate(v.Vandrel_DB, tr, QStringLiteral("SAVEPOINT AKTARIM_SATIRI"));
        bool geriAl = false;
        const QString satir = QStringLiteral("Satır: ") + QString::number(r) + u'\t';
        auto plaka = [&] { return ds.editing() ? ds.fieldByName(QStringLiteral("PLAKA")).asString() : QString(); };
        // a refusal of the record rules: their message, else the error's text
        auto reddet = [&](const QString& Metin) {
            const QStringList kutu = kutular.al();
            const QString neden = kutu.isEmpty() ? Metin : kutu.join(QStringLiteral(" "));
            Sonuc.Hatalar << satir + plaka() + QStringLiteral(" - ") +
                                 (neden.isEmpty() ? QStringLiteral("Kayıt reddedildi.") : neden);
        };
        try {
            ds.append();
            // a text the database would store changed (cut at a NUL, a
            // character of no code page 1254 byte turned into "?") refuses
            // the row
            bool metinReddi = false;
            for (const TAktarimAlani& a : Alanlar) {
                Sonuc.AlanIslendi = true;
                try {
                    const int kolon = SutunNo(a.Harf);
                    if (kolon == 0)
                        throw EMvExcelHatasi(QStringLiteral("Geçersiz sütun: '") + a.Harf + u'\'');
                    QString deger = Excel.GetStrValue(kolon, r);
                    const QString hucre = QString::number(r) + u'\t' + a.Harf + u' ';
                    if (const QString neden = degismeNedeni(deger); !neden.isEmpty()) {
                        Sonuc.Hatalar << hucre + a.AlanAdi + QStringLiteral(" alanı: ") + neden +
                                             QStringLiteral(" Satır aktarılmadı.");
                        metinReddi = true;
                        continue;
                    }
                    // a text the reader cut is named with its length in the file
                    const qint64 dosyada = Excel.MetinUzunlugu(kolon, r);
                    const bool okurkenKesildi = dosyada > deger.size();
                    if (a.AlanAdi == QLatin1String("PLAKA"))
                        deger = text::turkishUpper(deger.trimmed());
                    const qint64 uzunluk = okurkenKesildi ? dosyada : deger.size();
                    db::Field& alan = ds.fieldByName(a.AlanAdi);
                    alan.setValue(deger);
                    // a text longer than its column is stored cut: the error page says where
                    if (alan.type() == db::FieldType::String && alan.size() > 0 && uzunluk > alan.size())
                        Sonuc.Hatalar << hucre +
                                             QStringLiteral("%1 alanına %2 karakterlik metnin ilk %3 karakteri "
                                                            "alındı (metin kesildi).")
                                                 .arg(a.AlanAdi)
                                                 .arg(uzunluk)
                                                 .arg(alan.size());
                } catch (const ui::SilentAbort&) {
                    throw;
                } catch (const std::exception& e) {
                    Sonuc.Hatalar << QString::number(r) + u'\t' + a.Harf + u' ' + hataMetni(e);
                }
            }
            const QString p = plaka();
            QString red;
            if (metinReddi) {
                // listed with its field above
            } else if (p.isEmpty() || plakaVar(plakaSorgusu, p)) {
                red = satir + p + QStringLiteral(" Plakalı Araç Mevcut.");
            } else if (ds.fieldByName(QStringLiteral("ADI")).asString().isEmpty()) {
                red = satir + p + QStringLiteral(" - Abone adı belirtilmemiş ");
            } else if (ds.fieldByName(QStringLiteral("SOYADI")).asString().isEmpty()) {
                red = satir + p + QStringLiteral(" - Abone soyadı belirtilmemiş ");
            }
            if (metinReddi || !red.isEmpty()) {
                if (!red.isEmpty())
                    Sonuc.Hatalar << red;
                ds.cancel();
            } else {
                ds.post();
                ++Sonuc.Eklenen;
                ++partide;
                // a message a rule gave without refusing the row
                for (const QString& m : kutular.al())
                    Sonuc.Hatalar << satir + p + QStringLiteral(" - ") + m;
            }
        } catch (const ui::SilentAbort&) {
            reddet(QString());
            geriAl = true;
        } catch (const std::exception& e) {
            reddet(hataMetni(e));
            geriAl = true;
        }
        if (ds.editing()) {
            try {
                ds.cancel();
            } catch (const std::exception& e) {
                Sonuc.Hatalar << hataMetni(e);
            }
        }
        if (geriAl)
            satiriGeriAl();
        if (partide >= kParti)
            partiyiYaz();
        kutular.al();
        const int sonraki = r < SonSatir ? Excel.SonrakiDoluSatir(r + 1) : 0;
        if (SatirBitti && (olaylar.hasExpired(kOlayAraligiMs) || sonraki == 0)) {
            olaylariSun(r - IlkSatir + 1);
            olaylar.restart();
        }
        if (sonraki != 0 && Durdur && Durdur()) {
            Sonuc.Durduruldu = true;
            Sonuc.Hatalar << QStringLiteral("Aktarım %1. satırdan sonra durduruldu; sonraki satırlar aktarılmadı.")
                                 .arg(r);
            break;
        }
    }
    partiyiYaz();
    if (oncekiScroll)
        oncekiScroll(ds);
    return Sonuc;
}
