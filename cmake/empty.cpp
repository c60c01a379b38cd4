// Keeps the support library non-empty when no shared fixture is present.
