// SPDX-License-Identifier: GPL-3.0-or-later
// The clock started at login by a value under the current user's Run key. The system's
// list of startup programs (Task Manager, Settings) may have switched it off: then
// StartupApproved\Run holds a value of the same name whose first byte is odd.
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <stdexcept>
#include <string>

#include "app/login_start.h"

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kApprovedKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr wchar_t kValueName[] = L"Lumora";

std::string SystemText(LSTATUS status) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  QString message = length ? QString::fromWCharArray(text, static_cast<int>(length)).trimmed()
                           : QStringLiteral("ошибка %1").arg(status);
  LocalFree(text);
  return message.toStdString();
}

[[noreturn]] void Fail(LSTATUS status) {
  throw std::runtime_error(
      "Не удаётся изменить автозапуск (HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\"
      "CurrentVersion\\Run): " +
      SystemText(status));
}

// The value's type and size, or nothing when there is none.
bool ValueThere(const wchar_t* key, DWORD* type, std::basic_string<BYTE>* data) {
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, key, kValueName, RRF_RT_ANY | RRF_NOEXPAND, type, nullptr,
                   &size) != ERROR_SUCCESS)
    return false;
  data->resize(size);
  return RegGetValueW(HKEY_CURRENT_USER, key, kValueName, RRF_RT_ANY | RRF_NOEXPAND, type,
                      data->data(), &size) == ERROR_SUCCESS;
}

// Removes the value; one that is not there is no failure.
LSTATUS DeleteValue(const wchar_t* key) {
  const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, kValueName);
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

}  // namespace

bool login_start::Enabled() {
  DWORD type = 0;
  std::basic_string<BYTE> data;
  if (!ValueThere(kRunKey, &type, &data) || (type != REG_SZ && type != REG_EXPAND_SZ) ||
      data.size() <= sizeof(wchar_t))
    return false;
  // Switched off in the system's list of startup programs.
  if (ValueThere(kApprovedKey, &type, &data) && !data.empty() && (data[0] & 1) != 0) return false;
  return true;
}

void login_start::Set(bool start) {
  if (!start) {
    if (const LSTATUS status = DeleteValue(kRunKey); status != ERROR_SUCCESS) Fail(status);
    DeleteValue(kApprovedKey);
    return;
  }
  // The program's path in quotes, as the system reads a command line.
  const std::wstring command =
      L"\"" + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdWString() +
      L"\"";
  const LSTATUS status =
      RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName, REG_SZ, command.c_str(),
                      static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  if (status != ERROR_SUCCESS) Fail(status);
  DeleteValue(kApprovedKey);  // switched on again where the system's list had it off
}
