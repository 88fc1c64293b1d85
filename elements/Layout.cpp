/*
 * Loads a text layout into a window: nested "object Name: TClass" … "end" blocks with "Property =
 * value" lines build a tree of components. Classes come from a registry of factories keyed by
 * lower-case name. Each value is parsed by a small parser and converted to fit a Qt meta-property.
 * References to other components and "On…" event handlers are recorded during parsing and resolved
 * only once the whole tree exists. Any failure deletes what the reader created and surfaces as an
 * ELayoutError carrying file, line and element. Loaded components are kept in a per-owner index,
 * and event binders are looked up along the superclass chain.
 */
#include "Layout.h"

#include "ElementBase.h"

#include "NumText.h"
#include "TColor.h"

#include <QFile>
#include <QMap>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

// what() is built once as "file:line: element: message", with "(layout)" standing in for an empty
// element; for example ("a.lay", 12, "", "missing value") reads "a.lay:12: (layout): missing
// value". The parts are also kept separately.
ELayoutError::ELayoutError(QString file, int line, QString element, QString message)
    : std::runtime_error(QStringLiteral("%1:%2: %3: %4")
                             .arg(file)
                             .arg(line)
                             .arg(element.isEmpty() ? QStringLiteral("(layout)") : element, message)
                             .toStdString()),
      file_(std::move(file)), line_(line), element_(std::move(element)), message_(std::move(message)) {}

// ---- class registry ----

namespace {

// The meta-object serves inheritance checks and class names; the factory builds an instance under
// a given parent.
struct ClassEntry {
    const QMetaObject* meta;
    TClassRegistry::Factory factory;
};

// Case-insensitive like the layouts' names; keyed by the lower-case name.
QMap<QString, ClassEntry>& Classes() {
    // A function-local static is constructed on first use, so Register may be called from static
    // initialisers in any translation unit without depending on initialisation order.
    static QMap<QString, ClassEntry> classes;
    return classes;
}

} // namespace

// A second registration under the same name in any case replaces the first. The result is always
// true, so a registration can initialise a static flag.
bool TClassRegistry::Register(const QString& name, const QMetaObject* meta, Factory factory) {
    Classes().insert(name.toLower(), ClassEntry{meta, factory});
    return true;
}

bool TClassRegistry::Contains(const QString& name) {
    return Classes().contains(name.toLower());
}

const QMetaObject* TClassRegistry::MetaObject(const QString& name) {
    const auto it = Classes().constFind(name.toLower());
    return it == Classes().cend() ? nullptr : it->meta;
}

// Yields the C++ class names from the meta-objects, not the registered keys, in the QMap's order
// of lower-case keys.
QStringList TClassRegistry::Names() {
    QStringList names;
    for (const ClassEntry& e : Classes())
        names.append(QString::fromLatin1(e.meta->className()));
    return names;
}

// Null for an unknown name; an exception thrown by the factory passes through to the caller.
QObject* TClassRegistry::Create(const QString& name, QObject* parent) {
    const auto it = Classes().constFind(name.toLower());
    return it == Classes().cend() ? nullptr : it->factory(parent);
}

// ---- component lists ----

namespace {

// Declared ahead because Indexes() names the type before its definition.
class TComponentIndex;

// The index of each owner, found without walking the owner's children: the
// scheme asks for its component list several times a tick.
QHash<const QObject*, TComponentIndex*>& Indexes() {
    static QHash<const QObject*, TComponentIndex*> indexes;
    return indexes;
}

// The index is a child QObject of its owner, so it dies with the owner, and its destructor drops
// the map entry; the map thus never keeps a key for a destroyed owner. The list holds QPointers,
// so a component deleted elsewhere reads as null instead of dangling.
class TComponentIndex : public QObject {
public:
    explicit TComponentIndex(QObject* owner) : QObject(owner), owner_(owner) {
        // A name starting with '@' can never come from a layout, since ValidName rejects it.
        setObjectName(QStringLiteral("@components"));
        Indexes().insert(owner, this);
    }
    ~TComponentIndex() override { Indexes().remove(owner_); }
    QList<QPointer<QObject>> list;

private:
    const QObject* owner_;
};

// With create set, a missing index is made on demand as a child of the owner; const_cast is needed
// because the owner becomes its QObject parent.
TComponentIndex* IndexOf(const QObject* owner, bool create) {
    if (TComponentIndex* idx = Indexes().value(owner))
        return idx;
    return create ? new TComponentIndex(const_cast<QObject*>(owner)) : nullptr;
}

} // namespace

// A null owner or one with no index gives an empty list. Components already deleted are skipped,
// and the rest keep the order in which they were added.
QList<QObject*> Components(const QObject* owner) {
    QList<QObject*> out;
    if (const TComponentIndex* idx = owner ? IndexOf(owner, false) : nullptr)
        for (const QPointer<QObject>& p : idx->list)
            if (p)
                out.append(p.data());
    return out;
}

// Compares object names without regard to case and returns the first match in insertion order.
QObject* FindComponent(const QObject* owner, const QString& name) {
    for (QObject* c : Components(owner))
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

// A null owner or component is ignored. Duplicates are not checked, so adding the same component
// twice lists it twice.
void AddComponent(QObject* owner, QObject* component) {
    if (owner && component)
        IndexOf(owner, true)->list.append(component);
}

// ---- values ----

namespace {

// A failure inside one line; the reader adds file, line and element.
struct LineError {
    QString message;
};

// Each LineError is caught in TLayoutReader::Parse and rethrown as an ELayoutError with the
// current line and element.
[[noreturn]] void Fail(const QString& message) {
    throw LineError{message};
}

// Kind decides which fields hold meaning. An Int fills both integer and number, so float
// properties accept integers, and numbers also keep their source text for use as list items.
struct Value {
    enum Kind { String, Int, Float, Ident, Set, List } kind = String;
    QString text; // String, Ident, and the source text of numbers
    qint32 integer = 0;
    double number = 0;
    QStringList items; // Set names, List texts
};

bool IsIdentStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool IsIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A recursive-descent parser over a single value with cursor pos_. Lists and sets are allowed only
// at the top level, because their items are parsed with top false.
class ValueParser {
public:
    explicit ValueParser(QStringView s) : s_(s) {}

    // The whole string must be consumed; anything left after the value, apart from spaces, is an
    // error.
    Value Parse() {
        Value v = One(true);
        Skip();
        if (pos_ < s_.size())
            Fail(QStringLiteral("unexpected text after the value: \"%1\"").arg(s_.mid(pos_).toString()));
        return v;
    }

private:
    void Skip() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    bool At(char c) const { return pos_ < s_.size() && s_[pos_] == QLatin1Char(c); }

    // Dispatches on the first character: a quote or '#' starts a text, '(' and '[' start a list or
    // set only at the top, a letter or '_' starts a name, and anything else is tried as a number.
    // Inside a list, "(" therefore fails in Number as unexpected.
    Value One(bool top) {
        Skip();
        if (pos_ >= s_.size())
            Fail(QStringLiteral("missing value"));
        const QChar c = s_[pos_];
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return Text();
        if (c == QLatin1Char('(') && top)
            return List();
        if (c == QLatin1Char('[') && top)
            return Set();
        if (IsIdentStart(c)) {
            Value v;
            v.kind = Value::Ident;
            v.text = Ident();
            return v;
        }
        return Number();
    }

    QString Ident() {
        const int start = pos_;
        while (pos_ < s_.size() && IsIdentChar(s_[pos_]))
            ++pos_;
        return s_.mid(start, pos_ - start).toString();
    }

    // 'text', #code, joined directly or by "+".
    Value Text() {
        Value v;
        v.kind = Value::String;
        for (;;) {
            if (At('\'')) {
                ++pos_;
                for (;;) {
                    if (pos_ >= s_.size())
                        Fail(QStringLiteral("unterminated text"));
                    if (s_[pos_] == QLatin1Char('\'')) {
                        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == QLatin1Char('\'')) {
                            v.text += QLatin1Char('\'');
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    v.text += s_[pos_++];
                }
            } else if (At('#')) {
                ++pos_;
                const int start = pos_;
                if (At('$'))
                    ++pos_;
                while (pos_ < s_.size() && s_[pos_].isLetterOrNumber())
                    ++pos_;
                const auto code = StrToIntOpt(s_.mid(start, pos_ - start).toString());
                if (!code || *code < 0 || *code > 0x10FFFF)
                    Fail(QStringLiteral("bad character code"));
                const char32_t ch = char32_t(*code);
                v.text += QString::fromUcs4(&ch, 1);
            } else {
                break;
            }
            // Parts written together ('a'#13'b') or joined by "+" make one text;
            // texts apart from each other are items of a list.
            if (At('\'') || At('#'))
                continue;
            // Spaces are consumed only when a "+" follows them; otherwise the cursor is restored,
            // so in a list 'a' 'b' stays two items while 'a' + 'b' becomes ab.
            const int save = pos_;
            Skip();
            if (!At('+')) {
                pos_ = save;
                break;
            }
            ++pos_;
            Skip();
            if (!At('\'') && !At('#'))
                Fail(QStringLiteral("text expected after +"));
        }
        return v;
    }

    // Scans an optional sign, then letters, digits, '$' and '.', plus a sign that directly follows
    // e or E so that exponents stay in one token. "12" becomes Int 12 (number 12.0). "1.5e-3"
    // fails the integer test through its '.' and becomes a Float. A lone "-" fails both tests and
    // is reported as not a number.
    Value Number() {
        const int start = pos_;
        if (At('-') || At('+'))
            ++pos_;
        while (pos_ < s_.size() &&
               (s_[pos_].isLetterOrNumber() || s_[pos_] == QLatin1Char('$') || s_[pos_] == QLatin1Char('.') ||
                ((s_[pos_] == QLatin1Char('-') || s_[pos_] == QLatin1Char('+')) &&
                 (s_[pos_ - 1] == QLatin1Char('e') || s_[pos_ - 1] == QLatin1Char('E')))))
            ++pos_;
        Value v;
        v.text = s_.mid(start, pos_ - start).toString();
        if (v.text.isEmpty())
            Fail(QStringLiteral("unexpected \"%1\"").arg(s_.mid(start, 1).toString()));
        if (const auto i = StrToIntOpt(v.text); i && !v.text.contains(QLatin1Char('.'))) {
            v.kind = Value::Int;
            v.integer = *i;
            v.number = *i;
            return v;
        }
        if (const auto d = StrToFloatOpt(v.text, QLatin1Char('.'))) {
            v.kind = Value::Float;
            v.number = *d;
            return v;
        }
        Fail(QStringLiteral("not a number: \"%1\"").arg(v.text));
    }

    // Commas are optional separators and each item keeps only its text. A number keeps its source
    // text and a name keeps the name, so ('a', 'b' 12) gives the items a, b and 12.
    Value List() {
        Value v;
        v.kind = Value::List;
        ++pos_;
        for (;;) {
            Skip();
            if (pos_ >= s_.size())
                Fail(QStringLiteral("missing ) at the end of the list"));
            if (At(')')) {
                ++pos_;
                return v;
            }
            if (At(','))
                ++pos_;
            else
                v.items.append(One(false).text);
        }
    }

    // Only names are allowed, and commas are optional, so [A B] and [A, B] are the same set.
    Value Set() {
        Value v;
        v.kind = Value::Set;
        ++pos_;
        for (;;) {
            Skip();
            if (pos_ >= s_.size())
                Fail(QStringLiteral("missing ] at the end of the set"));
            if (At(']')) {
                ++pos_;
                return v;
            }
            if (At(',')) {
                ++pos_;
                continue;
            }
            if (!IsIdentStart(s_[pos_]))
                Fail(QStringLiteral("a set holds names only"));
            v.items.append(Ident());
        }
    }

    // The parser only views the text, so that text must outlive the parser; Parse uses it as a
    // temporary over a live local string.
    QStringView s_;
    int pos_ = 0;
};

// Whether a value goes on on the next line: an open "(" list or a trailing "+".
bool NeedsMore(QStringView s) {
    // Parentheses are counted only outside quotes. A doubled quote toggles quoted twice and so
    // ends up still inside the text. For example, "('a'," leaves depth 1 and asks for more, "'x'
    // +" ends in '+' and asks for more, and an unclosed quote asks for none, so the parser reports
    // the unterminated text itself.
    int depth = 0;
    bool quoted = false;
    QChar last;
    for (QChar c : s) {
        if (quoted) {
            if (c == QLatin1Char('\''))
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('\''))
            quoted = true;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (!c.isSpace())
            last = c;
    }
    return !quoted && (depth > 0 || last == QLatin1Char('+'));
}

// Names a value's kind for error messages; a name value shows the name itself.
QString KindName(const Value& v) {
    switch (v.kind) {
    case Value::String:
        return QStringLiteral("a text");
    case Value::Int:
        return QStringLiteral("an integer");
    case Value::Float:
        return QStringLiteral("a number");
    case Value::Ident:
        return QStringLiteral("the name %1").arg(v.text);
    case Value::Set:
        return QStringLiteral("a set");
    case Value::List:
        return QStringLiteral("a list");
    }
    return QString();
}

QString ClassOf(const QObject* o) {
    return QString::fromLatin1(o->metaObject()->className());
}

QMetaProperty FindProperty(const QObject* obj, const QString& name) {
    const QMetaObject* mo = obj->metaObject();
    // An exact, case-sensitive match is tried first.
    int i = mo->indexOfProperty(name.toLatin1().constData());
    // Names match without regard to case, as in the layouts' origin; only the
    // published (capitalised) properties, never the toolkit's own read-only
    // "width" or "x".
    if (i < 0)
        for (int k = 0; k < mo->propertyCount(); ++k) {
            const QString n = QString::fromLatin1(mo->property(k).name());
            if (!n.isEmpty() && n[0].isUpper() && n.compare(name, Qt::CaseInsensitive) == 0) {
                i = k;
                break;
            }
        }
    return i < 0 ? QMetaProperty() : mo->property(i);
}

// A property's own enumerator is used when it has one. Otherwise the enum type's meta-object is
// searched by the unqualified type name, so a type written "Ns::TAlign" is looked up as "TAlign".
QMetaEnum EnumOf(const QMetaProperty& p) {
    QMetaEnum e = p.enumerator();
    if (e.isValid())
        return e;
    // An enumeration declared in a namespace or another class.
    if (const QMetaObject* mo = p.metaType().metaObject()) {
        QByteArray type = p.metaType().name();
        type = type.mid(type.lastIndexOf(':') + 1);
        const int i = mo->indexOfEnumerator(type.constData());
        if (i >= 0)
            return mo->enumerator(i);
    }
    return QMetaEnum();
}

// The int is converted to the property's own meta type so that QMetaProperty::write accepts it; a
// failed conversion becomes a LineError.
QVariant EnumVariant(const QMetaProperty& p, int value) {
    QVariant v(value);
    if (!v.convert(p.metaType()))
        Fail(QStringLiteral("cannot store an enumeration value in %1").arg(QString::fromLatin1(p.name())));
    return v;
}

// The conversion of a layout value for one property.
QVariant Convert(const QMetaProperty& p, const Value& v) {
    const QString name = QString::fromLatin1(p.name());
    auto wrong = [&] { Fail(QStringLiteral("%1 does not fit property %2").arg(KindName(v), name)); };
    if (p.isEnumType() || p.isFlagType()) {
        if (v.kind == Value::Int)
            return EnumVariant(p, v.integer);
        const QMetaEnum e = EnumOf(p);
        if (!e.isValid())
            Fail(QStringLiteral("the values of %1 have no names").arg(name));
        if (v.kind == Value::Ident && !p.isFlagType()) {
            bool ok = false;
            const int value = e.keyToValue(v.text.toLatin1().constData(), &ok);
            if (!ok)
                Fail(QStringLiteral("%1 is not a value of %2 (%3)")
                         .arg(v.text, name, QString::fromLatin1(e.name())));
            return EnumVariant(p, value);
        }
        if (v.kind == Value::Set && p.isFlagType()) {
            int value = 0;
            for (const QString& k : v.items) {
                bool ok = false;
                value |= e.keyToValue(k.toLatin1().constData(), &ok);
                if (!ok)
                    Fail(QStringLiteral("%1 is not a value of %2").arg(k, name));
            }
            return EnumVariant(p, value);
        }
        wrong();
    }
    switch (p.metaType().id()) {
    case QMetaType::Bool:
        // Only the names True and False are accepted, in any case; the integers 1 and 0 are not.
        if (v.kind == Value::Ident && v.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (v.kind == Value::Ident && v.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        wrong();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Every integer property type receives a QVariant holding an int, and QMetaProperty::write
        // converts it to the exact type.
        if (v.kind == Value::Int)
            return QVariant(v.integer);
        if (v.kind == Value::Ident) {
            // Integer properties take colour names: colours are plain TColor numbers.
            if (const auto c = ColorFromName(v.text))
                return QVariant(*c);
            Fail(QStringLiteral("unknown name %1 for property %2").arg(v.text, name));
        }
        wrong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        if (v.kind == Value::Int || v.kind == Value::Float)
            return QVariant(v.number);
        wrong();
        break;
    case QMetaType::QString:
        if (v.kind == Value::String)
            return v.text;
        wrong();
        break;
    case QMetaType::QStringList:
        if (v.kind == Value::List)
            return v.items;
        // A single text is accepted as a one-item list.
        if (v.kind == Value::String)
            return QStringList{v.text};
        wrong();
        break;
    default:
        break;
    }
    Fail(QStringLiteral("property %1 of type %2 cannot be set from a layout")
             .arg(name, QString::fromLatin1(p.metaType().name())));
}

bool IsObjectProperty(const QMetaProperty& p) {
    // True for pointers to QObject-derived types; such properties take a reference to a component
    // or, for a list, go through the object's Strings.
    return p.metaType().flags() & QMetaType::PointerToQObject;
}

// Properties every window and plain widget has in the layouts, for widgets whose
// class does not publish them itself.
bool SetWidgetFallback(QWidget* w, const QString& name, const Value& v) {
    auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    auto needInt = [&] {
        if (v.kind != Value::Int)
            Fail(QStringLiteral("%1 does not fit property %2").arg(KindName(v), name));
        return int(v.integer);
    };
    auto needBool = [&] {
        if (v.kind == Value::Ident && v.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (v.kind == Value::Ident && v.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        Fail(QStringLiteral("%1 does not fit property %2").arg(KindName(v), name));
    };
    auto needText = [&] {
        if (v.kind != Value::String)
            Fail(QStringLiteral("%1 does not fit property %2").arg(KindName(v), name));
        return v.text;
    };
    if (is("Left"))
        w->move(CheckedPosition(needInt(), "Left"), w->y());
    else if (is("Top"))
        w->move(w->x(), CheckedPosition(needInt(), "Top"));
    else if (is("Width") || is("ClientWidth"))
        w->resize(CheckedExtent(needInt(), "Width"), w->height());
    else if (is("Height") || is("ClientHeight"))
        w->resize(w->width(), CheckedExtent(needInt(), "Height"));
    else if (is("Caption") && (w->isWindow() || w->metaObject()->indexOfProperty("text") < 0))
        w->setWindowTitle(needText());
    else if (is("Caption"))
        w->setProperty("text", needText()); // a button's or a plain label's text
    else if (is("Visible"))
        w->setVisible(needBool());
    else if (is("Enabled"))
        w->setEnabled(needBool());
    else if (is("Hint"))
        w->setToolTip(needText());
    else
        return false;
    return true;
}

// A component reference met while parsing, held until all components exist. The QPointer lets
// Resolve notice a target that was deleted in the meantime.
struct Fixup {
    QPointer<QObject> target;
    QMetaProperty property;
    QString reference;
    int line;
    QString element;
};

// "OnClick = ButReloadClick": bound to the window's slot when all exist.
struct EventFixup {
    QPointer<QObject> target;
    QString event;
    QString handler;
    int line;
    QString element;
};

// Binders are keyed first by exact class name, then by lower-case event name.
QHash<QByteArray, QHash<QString, TEventRegistry::Binder>>& EventBinders() {
    static QHash<QByteArray, QHash<QString, TEventRegistry::Binder>> binders;
    return binders;
}

} // namespace

// ---- the reader ----

class TLayoutReader {
public:
    TLayoutReader(QWidget* root, QString file) : root_(root), file_(std::move(file)) {}

    // Parse creates objects and sets plain values, Resolve then fills references, and BindEvents
    // connects handlers, all while docking is suspended. On failure, objects are deleted in
    // reverse creation order, so children go before their parents; a child already deleted with
    // its parent reads as null, and deleting null does nothing.
    TLayout Read(const QString& text) {
        TLayout layout;
        layout.file_ = file_;
        // Rename uses layout_ to update byName_; it points to the local layout and is meant only
        // for use during this call.
        layout_ = &layout;
        try {
            // Docking waits for the whole layout, so that the positions in the
            // file decide the order of controls docked to the same edge.
            const TAlignSuspender suspend;
            Parse(text, layout);
            Resolve(layout);
            BindEvents();
        } catch (...) {
            // Nothing half-built stays behind: delete what this layout created.
            for (auto it = created_.rbegin(); it != created_.rend(); ++it)
                delete it->data();
            throw;
        }
        // Components are registered with the root only after success, and then the root and every
        // widget component are restacked and realigned.
        for (QObject* c : layout.components)
            AddComponent(root_, c);
        RestackChildren(root_);
        RealignChildren(root_);
        for (QObject* c : layout.components)
            if (auto* w = qobject_cast<QWidget*>(c)) {
                RestackChildren(w);
                RealignChildren(w);
            }
        return layout;
    }

private:
    struct Frame {
        QObject* object;
        QString name;
    };

    [[noreturn]] void Error(int line, const QString& element, const QString& message) const {
        throw ELayoutError(file_, line, element, message);
    }

    // Works line by line: empty lines and lines starting with "//" are skipped, and a stack holds
    // the open objects. The first object is the root, and once its "end" is reached any further
    // non-comment text is an error.
    void Parse(const QString& text, TLayout& layout) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        QList<Frame> stack;
        bool rootDone = false;
        int lastLine = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const int lineNo = i + 1;
            QString line = lines[i].trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1String("//")))
                continue;
            lastLine = lineNo;
            const QString element = stack.isEmpty() ? QString() : stack.back().name;
            if (rootDone)
                Error(lineNo, element, QStringLiteral("text after the end of the layout"));
            // The 7 skipped characters are "object "; the keyword matches in any case.
            if (line.startsWith(QLatin1String("object "), Qt::CaseInsensitive)) {
                stack.append(Object(line.mid(7).trimmed(), lineNo, stack, layout));
                continue;
            }
            if (line.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0) {
                if (stack.isEmpty())
                    Error(lineNo, element, QStringLiteral("\"end\" without \"object\""));
                const Frame done = stack.takeLast();
                // A control shows with its window; a window of its own (a popup
                // menu) only when it is asked for.
                if (auto* w = qobject_cast<QWidget*>(done.object);
                    w && w != root_ && !w->isWindow() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                    w->show();
                rootDone = stack.isEmpty();
                continue;
            }
            if (stack.isEmpty())
                Error(lineNo, element, QStringLiteral("expected \"object Name: TClass\""));
            const int eq = line.indexOf(QLatin1Char('='));
            // Rejects both a line without '=' and one whose property name is empty.
            if (eq <= 0)
                Error(lineNo, element,
                      QStringLiteral("expected \"Property = value\", \"object\" or \"end\""));
            const QString path = line.left(eq).trimmed();
            QString value = line.mid(eq + 1).trimmed();
            // Continuation lines are joined with a single space, and comment lines between them
            // are dropped. A value that is still open at the end of the file is reported at the
            // line where it began.
            while (NeedsMore(value)) {
                if (++i >= lines.size())
                    Error(lineNo, element,
                          QStringLiteral("the value does not end before the end of the file"));
                // Comment lines are comments inside a list too.
                const QString more = lines[i].trimmed();
                if (!more.isEmpty() && !more.startsWith(QLatin1String("//")))
                    value += QLatin1Char(' ') + more;
            }
            // A LineError gains file, line and element here. An ELayoutError already carries them
            // and passes through unchanged, and any other std::exception, for example from a
            // property setter, is wrapped with the property path.
            try {
                Apply(stack.back().object, path, ValueParser(value).Parse(), lineNo, element);
            } catch (const LineError& e) {
                Error(lineNo, element, e.message);
            } catch (const ELayoutError&) {
                throw;
            } catch (const std::exception& e) {
                Error(lineNo, element,
                      QStringLiteral("setting %1 failed: %2").arg(path, QString::fromUtf8(e.what())));
            }
        }
        if (!stack.isEmpty())
            Error(lastLine, stack.back().name,
                  QStringLiteral("missing \"end\" of %1").arg(stack.back().name));
        if (!rootDone)
            Error(lastLine, QString(), QStringLiteral("the layout holds no object"));
    }

    // Splits "Name: TClass" at the first colon. The root is not created: its class must equal the
    // window's C++ class name exactly, with case counting here, and it only takes the name. Every
    // other component needs a name that is new in any case and a registered class. A widget is
    // parented to the enclosing object, which must itself be a widget, while any other object is
    // parented to the root.
    Frame Object(const QString& decl, int lineNo, const QList<Frame>& stack, TLayout& layout) {
        const int colon = decl.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? QString() : decl.left(colon).trimmed();
        const QString cls = colon < 0 ? QString() : decl.mid(colon + 1).trimmed();
        if (!ValidName(name) || !ValidName(cls))
            Error(lineNo, name, QStringLiteral("expected \"object Name: TClass\""));
        if (stack.isEmpty()) {
            if (!root_)
                Error(lineNo, name, QStringLiteral("no window to load the layout into"));
            if (cls != ClassOf(root_))
                Error(lineNo, name,
                      QStringLiteral("the layout is for %1, not for %2").arg(cls, ClassOf(root_)));
            root_->setObjectName(name);
            names_.insert(name.toLower());
            return Frame{root_, name};
        }
        if (names_.contains(name.toLower()))
            Error(lineNo, name, QStringLiteral("a component named %1 exists already").arg(name));
        const QMetaObject* meta = TClassRegistry::MetaObject(cls);
        if (!meta)
            Error(lineNo, name, QStringLiteral("unknown class %1").arg(cls));
        QObject* parent = root_;
        if (meta->inherits(&QWidget::staticMetaObject)) {
            parent = qobject_cast<QWidget*>(stack.back().object);
            if (!parent)
                Error(lineNo, name,
                      QStringLiteral("a control cannot be placed in %1").arg(stack.back().name));
        }
        QObject* obj = nullptr;
        try {
            obj = TClassRegistry::Create(cls, parent);
        } catch (const std::exception& e) {
            Error(lineNo, name,
                  QStringLiteral("creating %1 failed: %2").arg(cls, QString::fromUtf8(e.what())));
        }
        if (!obj)
            Error(lineNo, name, QStringLiteral("creating %1 failed").arg(cls));
        // Recorded right after creation, so a failure on any later line still deletes this object.
        created_.append(obj);
        obj->setObjectName(name);
        if (auto* container = dynamic_cast<TComponentContainer*>(stack.back().object))
            container->InsertComponent(obj);
        names_.insert(name.toLower());
        layout.components.append(obj);
        layout.byName_.insert(name.toLower(), obj);
        return Frame{obj, name};
    }

    // Same rule as identifiers in values: a letter or '_', then letters, digits or '_'.
    static bool ValidName(const QString& s) {
        if (s.isEmpty() || !IsIdentStart(s[0]))
            return false;
        for (QChar c : s)
            if (!IsIdentChar(c))
                return false;
        return true;
    }

    // "Name = 'X'" renames a component: the new name must be free like any
    // declared one, and the layout then finds the component by it.
    void Rename(QObject* obj, const QMetaProperty& p, const Value& v) {
        if (v.kind != Value::String || !ValidName(v.text))
            Fail(QStringLiteral("a name must be a text made of letters, digits and _"));
        const QString before = obj->objectName().toLower(), after = v.text.toLower();
        if (after != before && names_.contains(after))
            Fail(QStringLiteral("a component named %1 exists already").arg(v.text));
        if (!p.write(obj, v.text))
            Fail(QStringLiteral("property Name did not take the value"));
        names_.remove(before);
        names_.insert(after);
        // The root is never in byName_, so renaming the root updates only names_.
        if (layout_->byName_.value(before) == obj) {
            layout_->byName_.remove(before);
            layout_->byName_.insert(after, obj);
        }
    }

    // "Name" is handled by Rename. A dotted path walks object properties, so "Font.Color = clRed"
    // reads the Font object and sets Color on it; every step must hold an object. An unknown name
    // starting with "On" that has a name as its value becomes an event to bind, but only on the
    // element itself and not on a sub-object.
    void Apply(QObject* obj, const QString& path, const Value& v, int lineNo, const QString& element) {
        const QStringList parts = path.split(QLatin1Char('.'));
        if (parts.size() == 1 && path.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
            const QMetaProperty p = FindProperty(obj, path);
            if (p.isValid() && p.isWritable() && p.metaType().id() == QMetaType::QString) {
                Rename(obj, p, v);
                return;
            }
        }
        QObject* target = obj;
        for (int k = 0; k + 1 < parts.size(); ++k) {
            const QMetaProperty p = FindProperty(target, parts[k]);
            if (!p.isValid() || !IsObjectProperty(p))
                Fail(QStringLiteral("%1 has no object property %2").arg(ClassOf(target), parts[k]));
            target = p.read(target).value<QObject*>();
            if (!target)
                Fail(QStringLiteral("%1 is empty").arg(parts.mid(0, k + 1).join(QLatin1Char('.'))));
        }
        const QString name = parts.back();
        const QMetaProperty p = FindProperty(target, name);
        if (!p.isValid()) {
            if (name.startsWith(QLatin1String("On")) && v.kind == Value::Ident && target == obj) {
                events_.append(EventFixup{target, name, v.text, lineNo, element});
                return;
            }
            if (auto* w = qobject_cast<QWidget*>(target); w && SetWidgetFallback(w, name, v))
                return;
            Fail(QStringLiteral("unknown property %1 of %2").arg(path, ClassOf(target)));
        }
        // A list goes into the object's Strings; the object property itself may
        // well be read-only.
        if (!p.isWritable() && !(IsObjectProperty(p) && v.kind == Value::List))
            Fail(QStringLiteral("property %1 is read-only").arg(path));
        // An object property takes either a component name, resolved later, or a list written into
        // the held object's Strings property; any other value fails.
        if (IsObjectProperty(p)) {
            if (v.kind == Value::Ident) {
                // A reference to another component, resolved when all exist.
                fixups_.append(Fixup{target, p, v.text, lineNo, element});
                return;
            }
            if (v.kind == Value::List) {
                QObject* list = p.read(target).value<QObject*>();
                const QMetaProperty strings =
                    list ? FindProperty(list, QStringLiteral("Strings")) : QMetaProperty();
                if (strings.isValid() && strings.write(list, v.items))
                    return;
            }
            Fail(QStringLiteral("%1 does not fit property %2").arg(KindName(v), path));
        }
        // Convert throws on a mismatch, so false here means the property itself refused the value.
        if (!p.write(target, Convert(p, v)))
            Fail(QStringLiteral("property %1 did not take the value").arg(path));
    }

    // A reference is looked up among the layout's components first and then matched against the
    // root's name in any case. The component must inherit the class the property points to, and
    // the target must still exist.
    void Resolve(TLayout& layout) {
        for (const Fixup& f : fixups_) {
            QObject* ref = layout.Find(f.reference);
            if (!ref && root_ && f.reference.compare(root_->objectName(), Qt::CaseInsensitive) == 0)
                ref = root_;
            if (!ref)
                Error(f.line, f.element, QStringLiteral("no component named %1").arg(f.reference));
            const QMetaObject* want = f.property.metaType().metaObject();
            if (want && !ref->metaObject()->inherits(want))
                Error(f.line, f.element,
                      QStringLiteral("%1 is a %2, property %3 needs a %4")
                          .arg(f.reference, ClassOf(ref), QString::fromLatin1(f.property.name()),
                               QString::fromLatin1(want->className())));
            if (!f.target || !f.property.write(f.target, QVariant::fromValue(ref)))
                Error(f.line, f.element,
                      QStringLiteral("property %1 did not take %2")
                          .arg(QString::fromLatin1(f.property.name()), f.reference));
        }
    }

    // Each handler must be a method of the root with the signature Name(QObject*), since
    // indexOfMethod is given exactly that text. The binder for the target's class, or the nearest
    // base class, receives a TNotifyEvent that invokes the method directly on the root with the
    // sender.
    void BindEvents() {
        for (const EventFixup& f : events_) {
            const TEventRegistry::Binder* bind = f.target ? TEventRegistry::Find(f.target->metaObject(), f.event) : nullptr;
            if (!bind)
                Error(f.line, f.element,
                      QStringLiteral("%1 has no event %2").arg(f.target ? ClassOf(f.target) : QString(), f.event));
            const QByteArray signature = f.handler.toLatin1() + "(QObject*)";
            const int index = root_ ? root_->metaObject()->indexOfMethod(signature.constData()) : -1;
            if (index < 0)
                Error(f.line, f.element,
                      QStringLiteral("the window has no handler %1(QObject* sender)").arg(f.handler));
            const QMetaMethod method = root_->metaObject()->method(index);
            QObject* window = root_;
            (*bind)(f.target, TNotifyEvent(window, "slot:" + signature, [window, method](QObject* sender) {
                        method.invoke(window, Qt::DirectConnection, Q_ARG(QObject*, sender));
                    }));
        }
    }

    QWidget* root_;
    QString file_;
    TLayout* layout_ = nullptr;
    // Every object this reader created, in creation order; the list drives the cleanup in reverse
    // when loading fails.
    QList<QPointer<QObject>> created_;
    QList<EventFixup> events_;
    // Lower-case names of the root and of every component, used to keep names unique in any case.
    QSet<QString> names_;
    QList<Fixup> fixups_;
};

// The file name is used only in error messages and in the returned layout.
TLayout LoadLayoutText(QWidget* root, const QString& text, const QString& fileName) {
    return TLayoutReader(root, fileName).Read(text);
}

TLayout LoadLayout(QWidget* root, const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ELayoutError(fileName, 0, QString(), QStringLiteral("cannot open: %1").arg(f.errorString()));
    // Stateless makes an incomplete sequence at the end of the data count as an error instead of
    // being held back for a further chunk.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(f.readAll());
    if (utf8.hasError())
        throw ELayoutError(fileName, 0, QString(), QStringLiteral("the file is not UTF-8 text"));
    return LoadLayoutText(root, text, fileName);
}

// ---- events ----

bool TEventRegistry::Register(const QMetaObject* cls, const QString& event, Binder binder) {
    // A later registration for the same class and event, in any case, replaces the earlier one;
    // the result is always true.
    EventBinders()[QByteArray(cls->className())].insert(event.toLower(), std::move(binder));
    return true;
}

const TEventRegistry::Binder* TEventRegistry::Find(const QMetaObject* cls, const QString& event) {
    const QString key = event.toLower();
    // Walks from the class up through its superclasses, so a binder registered on a base class
    // serves its subclasses, and the nearest class that has one wins.
    for (const QMetaObject* m = cls; m; m = m->superClass()) {
        const auto it = EventBinders().constFind(QByteArray(m->className()));
        if (it != EventBinders().constEnd()) {
            const auto e = it->constFind(key);
            if (e != it->constEnd())
                return &*e;
        }
    }
    return nullptr;
}
