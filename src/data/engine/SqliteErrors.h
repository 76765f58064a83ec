#pragma once

class EngineError;

// SQLite's result codes as the engine's errors. The message is German and says what happened
// and what the user can do about it, because it reaches the user as it is; SQLite's own English
// text never does.
namespace SqliteErrors {

// `resultCode` may be a primary or an extended result code.
EngineError toEngineError(int resultCode);

} // namespace SqliteErrors
