#include "records/import/ExcelAboneAktarimi.h"

#include "components/MvExcel.h"
#include "data/D_GenelU.h"
#include "platform/db/Statement.h"
#include "platform/text/Turkish.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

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

bool plakaVar(TD_Genel& v, const QString& Plaka) {
    db::Statement q(v.Vandrel_DB, &v.Vandrel_Tr);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM ABONE WHERE UPPER(PLAKA) = :PLAKA"));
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
                              const std::function<void()>& SatirBitti) {
    TD_Genel& v = *D_Genel;
    db::DataSet& ds = v.Abone_Ds;
    TAktarimSonucu Sonuc;
    if (!ds.active())
        ds.open();
    KutuToplayici kutular;
    const int SonSatir = Excel.UsedRows();
    for (int r = IlkSatir; r <= SonSatir; ++r) {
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
                    if (a.AlanAdi == QLatin1String("PLAKA"))
                        deger = text::turkishUpper(deger.trimmed());
                    db::Field& alan = ds.fieldByName(a.AlanAdi);
                    alan.setValue(deger);
                    // a text longer than its column is stored cut: the error page says where
                    if (alan.type() == db::FieldType::String && alan.size() > 0 && deger.size() > alan.size())
                        Sonuc.Hatalar << QString::number(r) + u'\t' + a.Harf + u' ' +
                                             QStringLiteral("%1 alanına %2 karakterlik metnin ilk %3 karakteri "
                                                            "alındı (metin kesildi).")
                                                 .arg(a.AlanAdi)
                                                 .arg(deger.size())
                                                 .arg(alan.size());
                } catch (const ui::SilentAbort&) {
                    throw;
                } catch (const std::exception& e) {
                    Sonuc.Hatalar << QString::number(r) + u'\t' + a.Harf + u' ' + hataMetni(e);
                }
            }
            const QString p = plaka();
            QString red;
            if (p.isEmpty() || plakaVar(v, p))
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
                // a message a rule gave without refusing the row
                for (const QString& m : kutular.al())
                    Sonuc.Hatalar << satir + p + QStringLiteral(" - ") + m;
            }
        } catch (const ui::SilentAbort&) {
            reddet(QString());
        } catch (const std::exception& e) {
            reddet(hataMetni(e));
        }
        if (ds.editing()) {
            try {
                ds.cancel();
            } catch (const std::exception& e) {
                Sonuc.Hatalar << hataMetni(e);
            }
        }
        kutular.al();
        if (SatirBitti)
            SatirBitti();
    }
    return Sonuc;
}
