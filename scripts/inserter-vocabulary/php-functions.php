<?php
// Writes php-functions.json: the internal functions of this PHP by extension,
// each with its parameters and whether it is deprecated, and the methods of
// PDO and PDOStatement.
// Run once with the distribution's php-cli (and php-mbstring, php-mysql) when
// moving to a newer PHP: `php php-functions.php > php-functions.json`.
function parameterText(ReflectionParameter $parameter): string
{
    $type = $parameter->getType();
    $text = ($type ? $type . ' ' : '') . ($parameter->isPassedByReference() ? '&' : '')
          . ($parameter->isVariadic() ? '...' : '') . '$' . $parameter->getName();
    if ($parameter->isDefaultValueAvailable()) {
        $constant = $parameter->isDefaultValueConstant() ? $parameter->getDefaultValueConstantName() : null;
        $text .= ' = ' . ($constant ?? str_replace(["\n", ' '], '', var_export($parameter->getDefaultValue(), true)));
    }
    return $text;
}

$byExtension = [];
foreach (get_defined_functions()['internal'] as $name) {
    $function = new ReflectionFunction($name);
    $extension = strtolower($function->getExtensionName() ?: 'core');
    $byExtension[$extension][$name] = [
        'deprecated' => $function->isDeprecated(),
        'parameters' => implode(', ', array_map('parameterText', $function->getParameters())),
    ];
}
ksort($byExtension);
foreach ($byExtension as &$functions)
    ksort($functions);
unset($functions);
$methods = [];
foreach (['PDO', 'PDOStatement'] as $class) {
    $names = array_map(fn($m) => $m->getName(), (new ReflectionClass($class))->getMethods(ReflectionMethod::IS_PUBLIC));
    sort($names);
    $methods[$class] = $names;
}
$debian = trim((string)shell_exec("dpkg-query -W -f '\${Version}' php" . PHP_MAJOR_VERSION . '.' . PHP_MINOR_VERSION . '-cli 2>/dev/null'));
echo json_encode(['php' => PHP_VERSION, 'debianPackage' => $debian, 'functions' => $byExtension, 'methods' => $methods],
                 JSON_PRETTY_PRINT | JSON_UNESCAPED_SLASHES), "\n";
