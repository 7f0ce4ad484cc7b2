#pragma once
// A control array: controls of one form that share a name and one set of handlers, told
// apart by their index. An event of any element reaches the array's handler with the
// element's index.

#include "convert.h"
#include "errors.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

namespace shell {

class Form;

template <class T>
class ControlArray {
public:
    ControlArray(Form& form, QString name) : form_(form), name_(std::move(name)) {}

    // Adds the element with this index to the form table.
    T& add(int index)
    {
        auto element = std::make_unique<T>(form_, name_, index);
        T& e = *element;
        e.onClick = [this, index] {
            if (onClick)
                onClick(int16_t(index));
        };
        e.onMouseDown = [this, index](int16_t b, int16_t s, float x, float y) {
            if (onMouseDown)
                onMouseDown(int16_t(index), b, s, x, y);
        };
        e.onMouseMove = [this, index](int16_t b, int16_t s, float x, float y) {
            if (onMouseMove)
                onMouseMove(int16_t(index), b, s, x, y);
        };
        e.onMouseUp = [this, index](int16_t b, int16_t s, float x, float y) {
            if (onMouseUp)
                onMouseUp(int16_t(index), b, s, x, y);
        };
        if constexpr (requires { e.onChange; })
            e.onChange = [this, index] {
                if (onChange)
                    onChange(int16_t(index));
            };
        e.arrayAnswers = [this](const char* event) {
            const std::string_view name(event);
            if (name == "Click")
                return bool(onClick);
            if (name == "Change")
                return bool(onChange);
            if (name == "MouseDown")
                return bool(onMouseDown);
            if (name == "MouseMove")
                return bool(onMouseMove);
            if (name == "MouseUp")
                return bool(onMouseUp);
            return true; // an event the array does not pass on: the element's own handler
        };
        elements_[index] = std::move(element);
        return e;
    }

    // The element with this index; an index with no element is a run-time error.
    T& operator[](long long index) const
    {
        auto it = elements_.find(int(index));
        if (it == elements_.end())
            raise(ErrorCode::ControlArrayElementMissing, QStringLiteral("%1(%2)").arg(name_).arg(index));
        return *it->second;
    }
    int count() const { return int(elements_.size()); }
    int lbound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
    int ubound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
    const QString& name() const { return name_; }

    std::function<void(int16_t index)> onClick;
    std::function<void(int16_t index)> onChange;
    std::function<void(int16_t index, int16_t button, int16_t shift, float x, float y)> onMouseDown;
    std::function<void(int16_t index, int16_t button, int16_t shift, float x, float y)> onMouseMove;
    std::function<void(int16_t index, int16_t button, int16_t shift, float x, float y)> onMouseUp;

private:
    Form& form_;
    QString name_;
    std::map<int, std::unique_ptr<T>> elements_;
};

} // namespace shell
