/*
 * Objects are driven by member name: CreateObject wraps a dispatcher in an Object, call hands the
 * name to its invoke, and get accepts the answer only if it is an object again. The dispatcher
 * turns names into text requests to a CalcSession, which it holds until Quit. Failures go through
 * raise, and the code after it relies on raise not returning.
 */
#include "automation.h"

#include "calcsession.h"
#include "errors.h"

namespace shell {

namespace {

// The spreadsheet office as an automation object. It holds the session while it lives;
// after Quit the office is gone and every further call fails.
class CalcApplication : public Dispatch, public std::enable_shared_from_this<CalcApplication> {
public:
    explicit CalcApplication(std::shared_ptr<CalcSession> s) : session_(std::move(s)) {}

    AutoValue invoke(const QString& member) override
    {
        const QString m = member.toLower();
        // Sharing ownership needs an object already held by a shared_ptr, as CreateObject makes
        // it.
        if (m == QStringLiteral("application"))
            return AutoValue(std::static_pointer_cast<Dispatch>(shared_from_this()));
        if (m == QStringLiteral("visible"))
            return AutoValue(QVariant(false));
        if (m == QStringLiteral("pi")) {
            // An empty answer reads as an empty string here, which fails the conversion like any
            // other non-number.
            const QStringList answer = live().request({QStringLiteral("pi")});
            bool ok = false;
            const double v = answer.value(0).toDouble(&ok);
            if (!ok)
                raise(ErrorCode::AutomationFailed, QStringLiteral("Pi"));
            return AutoValue(QVariant(v));
        }
        if (m == QStringLiteral("quit")) {
            // The reference points into what session_ holds, so the reset comes last; a second
            // Quit then raises in live().
            CalcSession& s = live();
            s.request({QStringLiteral("quit")});
            s.noteOfficeGone();
            session_.reset();
            return AutoValue();
        }
        raise(ErrorCode::NoSuchMember, member);
    }

private:
    CalcSession& live()
    {
        // Null after this object's own Quit; officeGone() also covers a session whose office went
        // otherwise.
        if (!session_ || session_->officeGone())
            raise(ErrorCode::AutomationFailed, QStringLiteral("Calc.Application"));
        return *session_;
    }

    std::shared_ptr<CalcSession> session_;
};

} // namespace

Object Object::get(const QString& member) const
{
    const AutoValue v = call(member);
    if (!v.isObject())
        raise(ErrorCode::ObjectRequired, member);
    return Object(v.object());
}

AutoValue Object::call(const QString& member) const
{
    if (!d_) // Nothing: no object was ever set, or it was let go
        raise(ErrorCode::ObjectVariableNotSet, member);
    return d_->invoke(member);
}

Object CreateObject(const QString& classId)
{
    // Checked before acquire(), so an unknown class takes no session; "calc.application" passes.
    if (classId.compare(QStringLiteral("Calc.Application"), Qt::CaseInsensitive) != 0)
        raise(ErrorCode::CannotCreateObject, classId);
    return Object(std::make_shared<CalcApplication>(CalcSession::acquire()));
}

Double CDbl(const AutoValue& v)
{
    if (v.isObject())
        raise(ErrorCode::TypeMismatch);
    const QVariant& q = v.value();
    // An invalid variant, one without a value, counts as zero rather than a mismatch.
    if (!q.isValid())
        return 0.0;
    // Text follows the rules of the QString overload, not QVariant's own conversion.
    if (q.typeId() == QMetaType::QString)
        return CDbl(q.toString());
    bool ok = false;
    const double d = q.toDouble(&ok);
    if (!ok)
        raise(ErrorCode::TypeMismatch);
    return d;
}

} // namespace shell
