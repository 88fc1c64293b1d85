// The password scrambler, the event queue and the state colour sets.

#include "About.h"
#include "ColorSets.h"
#include "Cp1251.h"
#include "Database.h"
#include "Eventlog.h"
#include "Bladewheel.h"
#include "Conusbox.h"
#include "Fan.h"
#include "Global.h"
#include "IniFile.h"
#include "Layout.h"
#include "Main.h"
#include "Mixer.h"
#include "Separator.h"
#include "Services.h"
#include "Skat.h"
#include "Valve.h"
#include "Startup.h"

#include <QApplication>
#include <QFontInfo>
#include <QPushButton>
#include "TestSupport.h"
#include "Vmcrypt.h"

#include <QFile>
#include <QSet>
#include <cmath>

// Each private slot is one Qt test; a slot ending in _data supplies rows that QFETCH reads in the
// test of the same name. The shift tests set the globals FirstChangeStart and DateIncrement for
// each row and put them back to 7 and 0 at the end.
class TstServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows cover a single character, ASCII digits, Cyrillic with Ё, code page punctuation plus
    // a non-breaking space, and a 200-character text, so the length rule is checked across very
    // different sizes.
    void scrambledTextForm_data() {
        QTest::addColumn<QString>("clear");
        QTest::newRow("one byte") << "x";
        QTest::newRow("latin") << "70918263";
        QTest::newRow("cyrillic") << "Пароль-ЁЯя";
        QTest::newRow("upper half and punctuation") << QString("№;=«»") + QChar(0x00A0);
        QTest::newRow("long") << QString(200, 'z');
    }
    void scrambledTextForm() {
        QFETCH(QString, clear);
        // One state serves both calls, and the two outputs must differ, so each call to
        // ScrambleText draws something fresh from the state.
        ScramblerState state(12345);
        const QString a = ScrambleText(state, clear);
        const QString b = ScrambleText(state, clear);
        QVERIFY(a != b);
        // The output is a fixed 50 characters plus 4 per clear character: "x" gives 54 characters
        // and the 200-character row gives 850.
        QCOMPARE(a.size(), 50 + 4 * clear.size());
        // Every output character lies between '0' and 'Z' (codes 48 to 90), a range that also
        // holds punctuation such as ';', '<' and '='.
        for (const QChar c : a)
            QVERIFY2(c >= '0' && c <= 'Z', qPrintable(a));
        // The last 16 characters must be 16 distinct symbols.
        const QString alphabet = a.right(16);
        QCOMPARE(QSet<QChar>(alphabet.begin(), alphabet.end()).size(), 16);
        // Both texts decode with the state already used to make them. Elsewhere, decoding succeeds
        // with a seed other than the one that scrambled the text, so the seed does not affect
        // decoding.
        QCOMPARE(UnscrambleText(state, a), clear);
        QCOMPARE(UnscrambleText(state, b), clear);
    }

    void readsTextsScrambledElsewhere() {
        // Produced by an independent implementation of the scheme.
        ScramblerState state(1);
        // The lengths follow the same rule: 82 characters for the 8-character password and 70 for
        // "ordal". Seed 1 is not the seed that made them.
        QCOMPARE(UnscrambleText(state, "6R9<X68CBRJSUU8<7<8JBX<G<7BJTUBG<;8G68J4STTB<C848RXU8R8;<ST87J8TX9S8BJ9R7TC;6UX<G4"),
                 QString("Пароль-1"));
        QCOMPARE(UnscrambleText(state, "5Q555Q<1U5YDUYDV5LXOL>M51U0B5QUVVQMV>115MM1MVD<1QBQOUQV1MDLU<Q>XBO0Z5Y"),
                 QString("ordal"));
    }

    // With seed 7 and 20000 draws, the mean must fall between 126 and 129 and the spread between
    // 40 and 45. A uniform byte from 0 to 255 would have a spread of about 73.9, so the values
    // must cluster around the middle.
    void randomBytesAreNormalAroundTheMiddle() {
        ScramblerState state(7);
        double sum = 0, sq = 0;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            const double v = RandomByte(state);
            sum += v;
            sq += v * v;
        }
        // The population standard deviation is computed as the square root of the mean of squares
        // minus the squared mean.
        const double mean = sum / n, sd = std::sqrt(sq / n - mean * mean);
        QVERIFY2(mean > 126 && mean < 129, qPrintable(QString::number(mean)));
        QVERIFY2(sd > 40 && sd < 45, qPrintable(QString::number(sd)));
    }

    void badStoredTexts_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("throws");
        // The first two rows are shorter than the 50-character header. The truncated row is the
        // first 38 characters of the "ordal" sample. 'ÿ' and Cyrillic letters lie outside
        // '0'..'Z'.
        QTest::newRow("only an alphabet") << "0123456789ABCDEF" << true;
        QTest::newRow("short") << "0123" << true;
        QTest::newRow("truncated header") << "5Q555Q<1U5YDUYDV5LXOL>M51U0B5QUVVQMV>1" << true;
        QTest::newRow("foreign characters") << "ÿÿÿÿ" << true;
        QTest::newRow("cyrillic body") << QString("ПППППППППППППППППППППППППППППППППППП") + "0123456789ABCDEF" << true;
        // A good text with a character no code page byte stands for (a
        // hand-edited file): an error, not a "?" that may pass for a digit.
        QString good;
        // Seeds are tried from 1 upward until the scrambled "pw" has no '?' among its last 16
        // characters. The isEmpty test makes the first round run.
        for (unsigned seed = 1; good.isEmpty() || good.right(16).contains('?'); ++seed) {
            ScramblerState s(seed);
            good = ScrambleText(s, "pw");
        }
        QTest::newRow("good") << good << false;
        // The check mark is inserted at index 20, inside the header, into a copy, so the text used
        // by the good row is left as it was.
        QTest::newRow("outside the code page") << QString(good).insert(20, QChar(0x2713)) << true;
    }
    void badStoredTexts() {
        QFETCH(QString, stored);
        QFETCH(bool, throws);
        // The good row was scrambled with a different seed, yet it must still decode without an
        // exception.
        ScramblerState state(3);
        bool thrown = false;
        try {
            UnscrambleText(state, stored);
        } catch (const EConvertError&) {
            thrown = true;
        }
        QCOMPARE(thrown, throws);
    }

    void passwordOutsideCodePageIsRefused() {
        ScramblerState state(3);
        // A password with a character that has no code page byte is refused with EConvertError
        // instead of being stored in a lossy form.
        QVERIFY_THROWS_EXCEPTION(EConvertError, ScrambleText(state, QString::fromUtf8("密码")));
    }

    void sqlMoments_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("seconds"); // since 30.12.1899 00:00:00
        // EncodeDate yields whole days since the epoch named above, so multiplying by
        // kSecondsPerDay gives the seconds at that midnight.
        const double day = EncodeDate(2026, 12, 10) * kSecondsPerDay;
        // 7 × 3600 + 5 × 60 + 9 = 25509 seconds after midnight.
        QTest::newRow("date-time") << QByteArray("2026-12-10 07:05:09") << true << day + 7 * 3600 + 5 * 60 + 9;
        QTest::newRow("fraction") << QByteArray("2026-12-10 00:00:01.5") << true << day + 1.5;
        QTest::newRow("date") << QByteArray("2026-12-10") << true << day;
        // A time alone lands on day zero, and the all-zero date parses as moment 0 instead of
        // being rejected.
        QTest::newRow("time") << QByteArray("23:59:59") << true << 86399.0;
        QTest::newRow("zero date") << QByteArray("0000-00-00 00:00:00") << true << 0.0;
        QTest::newRow("leap day") << QByteArray("2028-02-29 12:00:00") << true
                                  << EncodeDate(2028, 2, 29) * kSecondsPerDay + 43200;
        // The remaining rows must make ParseSqlDateTime return false; their seconds value is never
        // read.
        QTest::newRow("no such day") << QByteArray("2026-02-30 00:00:00") << false << 0.0;
        QTest::newRow("minutes 60") << QByteArray("2026-12-10 10:60:00") << false << 0.0;
        QTest::newRow("cut short") << QByteArray("2026-12-10 10:0") << false << 0.0;
        QTest::newRow("text") << QByteArray("yesterday") << false << 0.0;
        QTest::newRow("empty") << QByteArray() << false << 0.0;
    }
    void sqlMoments() {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(double, seconds);
        TDateTime t = -1;
        QCOMPARE(ParseSqlDateTime(text.constData(), size_t(text.size()), t), ok);
        if (ok)
            QCOMPARE(qRound64(t * kSecondsPerDay * 10), qRound64(seconds * 10));
    }

    // Cells are passed as pointer and length pairs, and the pair of nullptr and 0 is read back as
    // a NULL cell.
    void resultTableReadsCellsByType() {
        TResultTable t;
        t.AddColumn("RecMoment", TResultTable::Type::DateTime);
        t.AddColumn("PLS", TResultTable::Type::Number);
        t.AddColumn("Comment", TResultTable::Type::Text);
        const QByteArray comment = QString("Плотность; 'x' \\").toUtf8();
        t.AppendRow({{"2026-12-10 12:00:00", 19}, {"1725.5", 6}, {comment.constData(), size_t(comment.size())}});
        t.AppendRow({{nullptr, 0}, {"abc", 3}, {"12.5", 4}});
        QCOMPARE(t.RowCount(), 2);
        // Column lookup ignores case: "pls" finds "PLS".
        QCOMPARE(t.ColumnIndex("pls"), 1);
        // A DateTime cell reads as days since the epoch, so 12:00 adds 0.5 to the date.
        QCOMPARE(t.Number(0, 0), EncodeDate(2026, 12, 10) + 0.5);
        QCOMPARE(t.Text(0, 0), QString("2026-12-10 12:00:00"));
        QCOMPARE(t.Number(0, 1), 1725.5);
        QCOMPARE(t.Text(0, 2), QString::fromUtf8(comment));
        QVERIFY(t.IsNull(1, 0));
        QVERIFY(!t.Value(1, 0).isValid());
        QCOMPARE(t.Number(1, 1), 0.0); // no number: 0, as the grid shows it
        QCOMPARE(t.Number(1, 2), 12.5); // a number kept as text reads as a number
    }

    void eventQueue() {
        // A queue built with 5 reports a capacity of 10. Ten pushes succeed and the eleventh is
        // refused.
        TEventFIFO small(5);
        QCOMPARE(small.Capacity(), 10);
        for (int i = 0; i < 10; ++i)
            QVERIFY(small.Push(QString("e%1").arg(i), 0));
        QVERIFY(!small.Push("e10", 0));
        // After ten writes into ten slots, the write index has wrapped back to 0, while the
        // entries stay readable.
        QCOMPARE(small.WriteIndex(), 0);
        QCOMPARE(small.Entry(9).text, QByteArray("e9"));

        // The counters read through TP() are reset so that the beep count starts at zero.
        TP().Reset();
        // An empty text is refused.
        QVERIFY(!LogEvent(QString(), 0));
        const int before = EventQueue.Count();
        // The shared EventQueue is filled up to 400 entries, starting from whatever it already
        // holds. Every message is accepted and none beeps.
        for (int i = before; i < 400; ++i)
            QVERIFY(LogEvent(QStringLiteral("Ошибка в LoadConfig"), 0));
        QCOMPARE(TP().beeps, 0);
        // Stored entries hold the message converted to code page bytes, not UTF-16.
        QCOMPARE(EventQueue.Entry(0).text, StringToCp1251Lossy(QStringLiteral("Ошибка в LoadConfig")));
        // Once 400 entries are held, each further event is refused and adds one beep: two refusals
        // give 2 beeps, and the count stays at 400.
        QVERIFY(!LogEvent(QStringLiteral("Ошибка в SaveConfig()"), 0));
        QVERIFY(!LogEvent(QStringLiteral("Ошибка в SaveConfig()"), 0));
        QCOMPARE(TP().beeps, 2);
        QCOMPARE(EventQueue.Count(), 400);
    }

    void russianButtonsAndCyrillicFonts() {
        // After InitApplication, the standard message box buttons carry Russian captions; '&'
        // accelerator marks are removed before comparing.
        InitApplication(*qApp);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&'), QString("Да"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove('&'), QString("Нет"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove('&'), QString("Отмена"));
        // Each pair maps a requested family to the family that must actually be resolved, and each
        // resolved font must also contain Cyrillic Ж.
        const QList<QPair<QString, QString>> fonts{{"MS Sans Serif", "Liberation Sans"},
                                                   {"Courier New Cyr", "Liberation Mono"},
                                                   {"Symbol", "Liberation Sans"},
                                                   {"Courier New", "Liberation Mono"},
                                                   {"Times New Roman", "Liberation Serif"},
                                                   {"Arial", "Liberation Sans"}};
        for (const auto& [named, real] : fonts) {
            const QFont f(named);
            QCOMPARE(QFontInfo(f).family(), real);
            QVERIFY(QFontMetrics(f).inFont(QChar(0x0416))); // Cyrillic Ж
        }
    }

    void shiftPeriods_data() {
        QTest::addColumn<int>("firstChange");
        QTest::addColumn<int>("increment");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        // Every row asks about 15:30 on 10 March 2026. Shift 1 is the twelve hours from the first
        // change, shift 2 the twelve hours after that, and 3 or 0 the whole day. An increment of 1
        // moves the period one day later.
        QTest::newRow("shift 1, next day") << 7 << 1 << 1 << "2026-03-11 07:00:00" << "2026-03-11 18:59:59";
        QTest::newRow("shift 2") << 7 << 0 << 2 << "2026-03-10 19:00:00" << "2026-03-11 06:59:59";
        QTest::newRow("shift 3: whole day") << 7 << 0 << 3 << "2026-03-10 07:00:00" << "2026-03-11 06:59:59";
        QTest::newRow("shift 0 as 3") << 8 << 0 << 0 << "2026-03-10 08:00:00" << "2026-03-11 07:59:59";
        QTest::newRow("midnight start") << 0 << 0 << 1 << "2026-03-10 00:00:00" << "2026-03-10 11:59:59";
    }
    void shiftPeriods() {
        QFETCH(int, firstChange);
        QFETCH(int, increment);
        QFETCH(int, shift);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        FirstChangeStart = firstChange;
        DateIncrement = increment;
        TDateTime a = 0, b = 0;
        // GetShiftPeriod must report success for every row. The stop time is the last whole second
        // of the period.
        QVERIFY(GetShiftPeriod(EncodeDate(2026, 3, 10) + EncodeTime(15, 30, 0), shift, a, b));
        QCOMPARE(SqlDateTimeText(a), start);
        QCOMPARE(SqlDateTimeText(b), stop);
        FirstChangeStart = 7;
        DateIncrement = 0;
    }

    // The shift day a moment belongs to, across the first shift's start.
    void shiftDayOfAMoment_data() {
        QTest::addColumn<int>("firstChange");
        QTest::addColumn<int>("increment");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("day");
        QTest::addColumn<int>("shift"); // 1 from the first change, 2 twelve hours on
        // Moments before the first change belong to the previous day's shift 2; the last row at
        // 06:59:59.999 shows that the boundary is exact to the millisecond.
        QTest::newRow("00:30: the night of the day before") << 7 << 0 << "2026-12-11 00:30:00.000"
                                                            << "2026-12-10" << 2;
        QTest::newRow("06:59:59") << 7 << 0 << "2026-12-11 06:59:59.000"
                                  << "2026-12-10" << 2;
        QTest::newRow("06:59:59.999") << 7 << 0 << "2026-12-11 06:59:59.999"
                                      << "2026-12-10" << 2;
        QTest::newRow("07:00:00") << 7 << 0 << "2026-12-11 07:00:00.000"
                                  << "2026-12-11" << 1;
        QTest::newRow("23:59:59") << 7 << 0 << "2026-12-11 23:59:59.000"
                                  << "2026-12-11" << 2;
        QTest::newRow("new year's night") << 7 << 0 << "2027-01-01 03:00:00.000"
                                          << "2026-12-31" << 2;
        QTest::newRow("day offset 1, 00:30") << 7 << 1 << "2026-12-11 00:30:00.000"
                                             << "2026-12-09" << 2;
        QTest::newRow("day offset 1, 07:00") << 7 << 1 << "2026-12-11 07:00:00.000"
                                             << "2026-12-10" << 1;
        QTest::newRow("day offset 1, 06:59:59") << 7 << 1 << "2026-12-11 06:59:59.000"
                                                << "2026-12-09" << 2;
        QTest::newRow("start 0, 00:00:00") << 0 << 0 << "2026-12-11 00:00:00.000"
                                           << "2026-12-11" << 1;
        QTest::newRow("start 0, 23:59:59") << 0 << 0 << "2026-12-10 23:59:59.000"
                                           << "2026-12-10" << 2;
        // With the first change at 20, shift 1 runs from 20:00 to 07:59:59 the next morning, so
        // 00:30 on the 11th is shift 1 of the 10th.
        QTest::newRow("start 20, 19:59:59") << 20 << 0 << "2026-12-11 19:59:59.000"
                                            << "2026-12-10" << 2;
        QTest::newRow("start 20, 20:00:00") << 20 << 0 << "2026-12-11 20:00:00.000"
                                            << "2026-12-11" << 1;
        QTest::newRow("start 20, 00:30") << 20 << 0 << "2026-12-11 00:30:00.000"
                                         << "2026-12-10" << 1;
        QTest::newRow("start 20, offset 1, 20:00") << 20 << 1 << "2026-12-11 20:00:00.000"
                                                   << "2026-12-10" << 1;
    }
    void shiftDayOfAMoment() {
        QFETCH(int, firstChange);
        QFETCH(int, increment);
        QFETCH(QString, moment);
        QFETCH(QString, day);
        QFETCH(int, shift);
        FirstChangeStart = firstChange;
        DateIncrement = increment;
        const TDateTime t = DateTimeFromQ(QDateTime::fromString(moment, "yyyy-MM-dd hh:mm:ss.zzz"));
        const TDateTime d = ShiftDayOf(t);
        QCOMPARE(FormatDateTime("yyyy-mm-dd", d), day);
        // The shift day is a whole date with no time part.
        QCOMPARE(d, std::floor(d));
        // It is the day whose shift day holds the moment.
        TDateTime start = 0, stop = 0;
        // Shift 3 spans the whole shift day. Because stop is given to the whole second, the upper
        // bound allows up to 999 ms past it.
        GetShiftPeriod(d, 3, start, stop);
        // Days are turned into rounded milliseconds so that the comparisons ignore floating-point
        // noise.
        auto ms = [](TDateTime x) { return std::llround(x * 86400000.0); };
        QVERIFY2(ms(start) <= ms(t) && ms(t) < ms(stop) + 1000,
                 qPrintable(SqlDateTimeText(start) + " .. " + SqlDateTimeText(stop)));
        // The shift the report and the setpoint history offer at that moment.
        TDateTime currentDay = 0;
        int currentShift = 0;
        // CurrentShift must name the same day as ShiftDayOf, and the period of the shift it gives
        // must also contain the moment.
        TFormMain::CurrentShift(t, currentDay, currentShift);
        QCOMPARE(FormatDateTime("yyyy-mm-dd", currentDay), day);
        QCOMPARE(currentShift, shift);
        GetShiftPeriod(d, shift, start, stop);
        QVERIFY2(ms(start) <= ms(t) && ms(t) < ms(stop) + 1000,
                 qPrintable(SqlDateTimeText(start) + " .. " + SqlDateTimeText(stop)));
        FirstChangeStart = 7;
        DateIncrement = 0;
    }

    void rangeClauseAndStepWrap() {
        const TDateTime t = EncodeDate(2026, 12, 10) + EncodeTime(7, 0, 0);
        // The range is inclusive at both ends, formatted as SQL date-time text, and begins with a
        // space so it can be appended to a query.
        QCOMPARE(RangeClause(t, t + EncodeTime(11, 59, 59)),
                 QString(" where RecMoment >= '2026-12-10 07:00:00' and RecMoment <= '2026-12-10 18:59:59'"));
        // Passing either end jumps to the other end without carrying the remainder: 0 − 3 gives
        // 359, not 357.
        QCOMPARE(StepWrap(359, 359, 1, 0), 0.0);
        QCOMPARE(StepWrap(10, 359, 1, 0), 11.0);
        QCOMPARE(StepWrap(0, 359, -3, 0), 359.0);
    }

    void aboutBoxFadesIn() {
        TFormAbout about;
        QCOMPARE(about.windowTitle(), QString("О программе  \"ОРДАЛ\""));
        // show() resets the alpha to 0. The timer slot is then called directly until the timer
        // stops, and the limit of 20 ends the loop if it never does.
        for (int round = 0; round < 2; ++round) { // every opening fades in again from transparent
            about.show();
            QCOMPARE(about.AlphaBlendValue(), 0);
            QList<int> seen;
            while (about.TimerShow->isActive() && seen.size() < 20) {
                about.TimerShowTimer();
                seen << about.AlphaBlendValue();
            }
            // Twelve steps of 20 reach 240 at index 11; the thirteenth step stops at 255 and the
            // timer ends.
            QCOMPARE(seen.size(), 13);
            QCOMPARE(seen.first(), 20);
            QCOMPARE(seen[11], 240);
            QCOMPARE(seen.last(), 255);
            about.hide();
        }
    }

    void stateColors() {
        QFile f("colors.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 0x0000FF00 in hex and 65280 in decimal name the same value. "blue" is not a number.
        f.write("[OnColors]\nCondition=0x0000FF00\nNonCondition=65280\nWater=blue\nHydroCyclone=0x000000FF\n");
        f.close();
        IniFile ini("colors.ini");
        TStateColors on = kDefaultStateColors;
        // LoadStateColors returns false when a value fails to parse.
        QVERIFY(!LoadStateColors(ini, "OnColors", on));
        QCOMPARE(on[0], clLime);
        QCOMPARE(on[1], clLime);
        QCOMPARE(on[2], clAqua);   // not a number: stays, and loading stops here
        QCOMPARE(on[3], clYellow); // so the key after it keeps its default
        TStateColors off = kDefaultStateColors;
        // A missing section returns true and leaves every default in place.
        QVERIFY(LoadStateColors(ini, "OffColors", off));
        QCOMPARE(off, kDefaultStateColors);
        SaveStateColors(ini, "OffColors", off);
        // Colours are saved as 0x followed by eight hex digits, one key for each of the nine
        // colours in the set.
        QCOMPARE(ini.ReadString("OffColors", "Condition", ""), QString("0x000000FF"));
        QCOMPARE(ini.ReadString("OffColors", "ShlamWater", ""), QString("0x00FF0000"));
        QCOMPARE(ini.ReadSection("OffColors").size(), 9);
    }

    // The library's further classes: the colour goes where the class's row
    // says, only to the components carrying the tag; a class without a row
    // keeps its colours.
    void colourByTagForTheLibrary_data() {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("coloured");
        // Six classes must take the colour, and TFan must not.
        for (const char* c : {"TConusBox", "TValve", "TBladeWheel", "TMixer", "TSeparator", "TSkat"})
            QTest::newRow(c) << QString::fromLatin1(c) << true;
        QTest::newRow("TFan") << "TFan" << false;
    }
    void colourByTagForTheLibrary() {
        QFETCH(QString, cls);
        QFETCH(bool, coloured);
        // What the colour reaches, per class (the fan: the colours it has).
        const auto colours = [](QObject* o) -> QList<TColor> {
            if (auto* c = qobject_cast<TConusBox*>(o))
                return {c->GetWaterColor()};
            if (auto* v = qobject_cast<TValve*>(o))
                return {v->Pen()->GetColor(), v->Brush()->GetColor()};
            if (auto* b = qobject_cast<TBladeWheel*>(o))
                return {b->BladePen()->GetColor(), b->Pen()->GetColor()};
            if (auto* m = qobject_cast<TMixer*>(o))
                return {m->GetWaterColor()};
            if (auto* s = qobject_cast<TSeparator*>(o))
                return {s->GetWaterColor()};
            if (auto* k = qobject_cast<TSkat*>(o))
                return {k->Brush()->GetColor()};
            if (auto* f = qobject_cast<TFan*>(o))
                return {f->CircleBrush()->GetColor(), f->CirclePen()->GetColor(), f->GetRotorColor()};
            return {};
        };
        QWidget window;
        // Two objects of the same class are created by class name, parented to the window and
        // registered as its components, so only the tag can tell them apart.
        QObject* tagged = TClassRegistry::Create(cls, &window);
        QObject* other = TClassRegistry::Create(cls, &window);
        QVERIFY(tagged && other);
        AddComponent(&window, tagged);
        AddComponent(&window, other);
        tagged->setProperty("Tag", 700);
        other->setProperty("Tag", 701);
        const QList<TColor> before = colours(other);
        SetColorByTag(&window, 700, clFuchsia);
        const QList<TColor> after = colours(tagged);
        // The list must not be empty, or the loop below would check nothing.
        QVERIFY(!after.isEmpty());
        // For a coloured class every listed colour becomes clFuchsia; for TFan none of them does.
        for (TColor c : after)
            QCOMPARE(c == clFuchsia, coloured);
        // The object with tag 701 must keep the colours it had before.
        QCOMPARE(colours(other), before);
    }
};

// The .moc include is needed because a Q_OBJECT class is declared in this .cpp file.
ORDAL_TEST_MAIN(TstServices)
#include "tst_services.moc"
