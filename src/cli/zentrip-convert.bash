# bash completion for zentrip-convert

_zentrip_convert() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --delimiter)
            mapfile -t COMPREPLY < <(compgen -W 'comma semicolon' -- "$cur")
            return ;;
        --longitudes)
            mapfile -t COMPREPLY < <(compgen -W 'west signed' -- "$cur")
            return ;;
        --output-dir)
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return ;;
        --name|--jobs|-j)
            return ;;
        --map)
            mapfile -t COMPREPLY < <(compgen -f -X '!*.svg' -- "$cur")
            compopt -o filenames 2>/dev/null
            return ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--to-pdb --to-text --check --lenient --yes
            --name --delimiter --longitudes --map --routes --output-dir --jobs -j --quiet -q
            --help -h
            --version --' \
            -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    compopt -o filenames 2>/dev/null
}
complete -F _zentrip_convert zentrip-convert
