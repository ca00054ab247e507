#include "records/import/ExcelAboneAktarimi.h"

#include "components/MvExcel.h"
#include "data/D_GenelU.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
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
    const int SonSatir = Excel.UsedRows();
    QElapsedTimer olaylar;
    olaylar.start();
    for (int r = IlkSatir; r <= SonSatir; ++r) {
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
            for (const TAktarimAlani& a : Alanlar) {
                Sonuc.AlanIslendi = true;
                try {
                    const int kolon = SutunNo(a.Harf);
                    if (kolon == 0)
                        throw EMvExcelHatasi(QStringLiteral("Geçersiz sütun: '") + a.Harf + u'\'');
                    QString deger = Excel.GetStrValue(kolon, r);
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
                        Sonuc.Hatalar << QString::number(r) + u'\t' + a.Harf + u' ' +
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
            if (p.isEmpty() || plakaVar(plakaSorgusu, p))
                red = satir + p + QStringLiteral(" Plakalı Araç Mevcut.");
            else if (ds.fieldByName(QStringLiteral("ADI")).asString().isEmpty())
                red = satir + p + QStringLiteral(" - Abone adı belirtilmemiş ");
            else if (ds.fieldByName(QStringLiteral("SOYADI")).asString().isEmpty())
                red = satir + p + QStringLiteral(" - Abone soyadı belirtilmemiş ");
            if (!red.isEmpty()) {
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
        // The workstation's events are served with nothing of the import
        // left uncommitted: what they do meanwhile with the shared
        // transaction (a cancelled entry rolls it back, the quiet moment
        // ends it) must not take stored rows with it. They are served every
        // few milliseconds, so the batch commits stay few.
        if (SatirBitti && (olaylar.hasExpired(kOlayAraligiMs) || r == SonSatir)) {
            partiyiYaz();
            SatirBitti(r - IlkSatir + 1);
            olaylar.restart();
        }
        if (r < SonSatir && Durdur && Durdur()) {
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
