#pragma once
// One typed value kept under one key through CPrefs, with a change notification. The value itself is
// read from the store at every GetValue; only the key and the default live here.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/c_prefs.h"
#include "platform/engine/objects/listener_list.h"

namespace hexfill {

template <class T>
class StoredValue {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "a stored value is a number");

  public:
    std::string key;
    T defaultValue;
    engine::ListenerList<> onValueChanged{"StoredValue.onValueChanged"};  // raised by ChangeValue only

    StoredValue(std::string k, T def) : key(std::move(k)), defaultValue(def) {}

    T GetValue() const {
        if constexpr (std::is_integral_v<T>)
            return static_cast<T>(CPrefs::GetInt(key, static_cast<int32_t>(defaultValue)));
        else if constexpr (std::is_same_v<T, float>)
            return CPrefs::GetFloat(key, defaultValue);
        else
            return static_cast<T>(CPrefs::GetDouble(key, static_cast<double>(defaultValue)));
    }

    // Writes the value without telling the listeners.
    void SetValue(T value) {
        if constexpr (std::is_integral_v<T>)
            CPrefs::SetInt(key, static_cast<int32_t>(value));
        else if constexpr (std::is_same_v<T, float>)
            CPrefs::SetFloat(key, value);
        else if constexpr (std::is_same_v<T, double>)
            CPrefs::SetDouble(key, value);
        // Any other number type has no form in the store: nothing is written.
    }

    // Adds `delta` to the current value, writes it, then tells the listeners.
    void ChangeValue(T delta) {
        const T current = GetValue();
        SetValue(static_cast<T>(current + delta));
        onValueChanged.Invoke();
    }
};

}  // namespace hexfill
